#include "assembler/diagnostics.h"

#include <algorithm>

#include "assembler/text.h"

namespace assembler {

namespace {

// "FILE:LINE:COLUMN: error: MESSAGE", or "FILE: error: MESSAGE" for column 0
// (an error of no line).
void WriteGnuError(Diagnostics& d, std::uint32_t line_number, std::string_view message,
                   std::size_t column) {
  std::string& out = d.Scratch;
  out.assign(d.SourceName);
  if (column > 0) {
    out.push_back(':');
    AppendDecimal(out, line_number);
    out.push_back(':');
    AppendDecimal(out, static_cast<std::uint32_t>(column));
  }
  out.append(": error: ");
  out.append(message);
  out.push_back('\n');
  d.GnuErrors->Write(out);
}

}  // namespace

void ReportError(LineContext& line_context, int level, std::string_view message) {
  if (line_context.run.Pass <= level) return;
  Diagnostics& d = line_context.diagnostics;
  const Scanner& scanner = line_context.scanner;
  if (d.LineErrorCount == 0) {
    ++d.ErrorCount;
    std::string_view line(scanner.SourceLine.data(), scanner.LineLength);
    d.MarkerLine.assign(line);
    // The dots cover the line up to and including the character at which
    // the error was found.
    std::size_t last = 0;
    if (!d.MarkerLine.empty()) {
      last = std::min(scanner.Cursor, d.MarkerLine.size() - 1);
      std::fill_n(d.MarkerLine.begin(), last + 1, '.');
    }
    d.LineErrorMessage.assign(message);

    std::string& out = d.Scratch;
    out.clear();
    AppendDecimal(out, line_context.run.LineNumber, 5);
    out.push_back(' ');
    AppendShownLine(out, line);
    out.append("\n      ");
    AppendShownLine(out, d.MarkerLine);
    // "ERROR:" with no blank after it: kept as the original writes it.
    out.append("\nERROR:");
    out.append(message);
    out.push_back('\n');
    d.console->Write(out);
    if (d.GnuErrors != nullptr) {
      WriteGnuError(d, line_context.run.LineNumber, message, CharacterColumn(line, last));
    }
  }
  ++d.LineErrorCount;
}

void ReportFileError(Diagnostics& diagnostics, std::string_view message) {
  if (diagnostics.GnuErrors != nullptr) WriteGnuError(diagnostics, 0, message, 0);
}

void SyntaxError(LineContext& line) { ReportError(line, 1, "syntax"); }

}  // namespace assembler
