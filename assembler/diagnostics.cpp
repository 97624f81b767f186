#include "assembler/diagnostics.h"

#include <algorithm>

#include "assembler/text.h"

namespace assembler {

void ReportError(Assembler& as, int level, std::string_view message) {
  if (as.run.Pass <= level) return;
  Diagnostics& d = as.diagnostics;
  if (d.LineErrorCount == 0) {
    ++d.ErrorCount;
    std::string_view line(as.scanner.SourceLine.data(), as.scanner.LineLength);
    d.MarkerLine.assign(line);
    if (!d.MarkerLine.empty()) {
      std::size_t last = std::min(as.scanner.Cursor, d.MarkerLine.size() - 1);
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
  }
  ++d.LineErrorCount;
}

void SyntaxError(Assembler& as) { ReportError(as, 1, "syntax"); }

}  // namespace assembler
