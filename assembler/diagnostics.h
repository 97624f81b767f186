#pragma once
// The one error reporter of the assembler: every message of every part goes
// through ReportError, which decides whether it is shown and how it counts.

#include <string_view>

#include "assembler/line_context.h"

namespace assembler {

// Shown (on the console, and for the listing) and counted only when the pass
// is above `level`, and only the first error of a line is shown.
//
// With -GNU the error that is shown also goes to standard error, as one line
// that editors and IDEs read: "FILE:LINE:COLUMN: error: MESSAGE", FILE being
// the source's path as it was opened and COLUMN the column (CharacterColumn:
// tab stops every 8 columns) at which the marker line's dots end.
//
// Errors are the exception: the reporter is cold, so that the calls to it
// stay out of the way of the line loop's code.
[[gnu::cold]] void ReportError(LineContext& line, int level, std::string_view message);
void SyntaxError(LineContext& line);

// An error of the source file as a whole (it cannot be opened): with -GNU,
// "FILE: error: MESSAGE" on standard error. The console's text is the
// caller's.
void ReportFileError(Diagnostics& diagnostics, std::string_view message);

}  // namespace assembler
