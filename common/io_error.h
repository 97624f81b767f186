#pragma once
// The run-time input/output error stop: a failure of file or console input or
// output that a program does not handle itself ends the run at once.

#include <string_view>

namespace common {

// Ends the run with a ProgramStop (common/program_stop.h) whose message is
// "I/O error: WHAT: REASON" on a line of its own and whose exit code is the
// error's number (1 when that is out of range). Nothing is written or closed
// on the way beyond what the destructors do.
[[noreturn]] void IoErrorStop(std::string_view what, int error_number);

}  // namespace common
