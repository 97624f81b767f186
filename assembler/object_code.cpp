#include "assembler/object_code.h"

#include "assembler/diagnostics.h"

namespace assembler {

void ReportBufferOverflow(LineContext& line) { ReportError(line, 1, "internal buffer overflow"); }

void ReportRangeError(LineContext& line) { ReportError(line, 1, "range error"); }

}  // namespace assembler
