#include "assembler/diagnostics.h"

#include <algorithm>

#include "assembler/text.h"

namespace assembler {

namespace {

bool GnuDiagnostics(const Assembler& as) {
  return as.options.GnuDiagnostics && as.outputs.errors != nullptr;
}

// "FILE:LINE:COLUMN: error: MESSAGE", or "FILE: error: MESSAGE" for column 0
// (an error of no line).
void WriteGnuError(Assembler& as, std::string_view message, std::size_t column) {
  std::string& out = as.diagnostics.Scratch;
  out.assign(as.source.SourceName);
  if (column > 0) {
    out.push_back(':');
    AppendDecimal(out, as.run.LineNumber);
    out.push_back(':');
    AppendDecimal(out, static_cast<std::uint32_t>(column));
  }
  out.append(": error: ");
  out.append(message);
  out.push_back('\n');
  as.outputs.errors->Write(out);
}

}  // namespace

void ReportError(Assembler& as, int level, std::string_view message) {
  if (as.run.Pass <= level) return;
  Diagnostics& d = as.diagnostics;
  if (d.LineErrorCount == 0) {
    ++d.ErrorCount;
    std::string_view line(as.scanner.SourceLine.data(), as.scanner.LineLength);
    d.MarkerLine.assign(line);
    // The dots cover the line up to and including the character at which
    // the error was found.
    std::size_t last = 0;
    if (!d.MarkerLine.empty()) {
      last = std::min(as.scanner.Cursor, d.MarkerLine.size() - 1);
      std::fill_n(d.MarkerLine.begin(), last + 1, '.');
    }
    d.LineErrorMessage.assign(message);

    std::string& out = d.Scratch;
    out.clear();
    AppendDecimal(out, as.run.LineNumber, 5);
    out.push_back(' ');
    AppendShownLine(out, line);
    out.append("\n      ");
    AppendShownLine(out, d.MarkerLine);
    out.append("\nERROR:");
    out.append(message);
    out.push_back('\n');
    as.outputs.console->Write(out);
    if (GnuDiagnostics(as)) WriteGnuError(as, message, CharacterColumn(line, last));
  }
  ++d.LineErrorCount;
}

void ReportFileError(Assembler& as, std::string_view message) {
  if (GnuDiagnostics(as)) WriteGnuError(as, message, 0);
}

void SyntaxError(Assembler& as) { ReportError(as, 1, "syntax"); }

}  // namespace assembler
