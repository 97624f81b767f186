#pragma once
// The one error reporter of the assembler: every message of every part goes
// through ReportError, which decides whether it is shown and how it counts.

#include <string_view>

#include "assembler/assembler_state.h"

namespace assembler {

// Shown (on the console, and for the listing) and counted only when the pass
// is above `level`, and only the first error of a line is shown.
void ReportError(Assembler& as, int level, std::string_view message);
void SyntaxError(Assembler& as);

}  // namespace assembler
