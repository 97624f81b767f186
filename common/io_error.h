#pragma once
// The run-time input/output error stop: a failure of file or console input or
// output that a program does not handle itself ends the run at once.

#include <string_view>

namespace common {

// Writes "I/O error: WHAT: REASON" to the standard error stream and ends the
// process with the error's number as exit code (1 when that is out of range).
[[noreturn]] void IoErrorStop(std::string_view what, int error_number);

// Work that must be done even on this way out, before the process ends: a
// program that put the user's terminal into raw mode gives it its settings
// back. One hook; a later call replaces it.
void SetIoErrorCleanup(void (*cleanup)());

}  // namespace common
