#include "assembler/diagnostics.h"

#include <algorithm>

#include "assembler/text.h"

namespace assembler {

void ReportError(Assembler& as, int level, std::string_view message) {
  if (as.Pass <= level) return;
  if (as.LineErrorCount == 0) {
    ++as.ErrorCount;
    std::string_view line(as.SourceLine.data(), as.LineLength);
    as.MarkerLine.assign(line);
    if (!as.MarkerLine.empty()) {
      std::size_t last = std::min(as.Cursor, as.MarkerLine.size() - 1);
      std::fill_n(as.MarkerLine.begin(), last + 1, '.');
    }
    as.LineErrorMessage.assign(message);

    std::string& out = as.Scratch;
    out.clear();
    AppendDecimal(out, as.LineNumber, 5);
    out.push_back(' ');
    AppendShownLine(out, line);
    out.append("\n      ");
    AppendShownLine(out, as.MarkerLine);
    out.append("\nERROR:");
    out.append(message);
    out.push_back('\n');
    as.console->Write(out);
  }
  ++as.LineErrorCount;
}

void SyntaxError(Assembler& as) { ReportError(as, 1, "syntax"); }

}  // namespace assembler
