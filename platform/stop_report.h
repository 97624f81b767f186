#pragma once
// What main does with a program stop (common/program_stop.h).

#include "common/program_stop.h"

namespace platform {

// Writes the stop's message, when it has one, and a line end to the standard
// error stream (if even that fails there is nobody to tell), and gives the
// stop's exit code: what main returns.
int ReportStop(const common::ProgramStop& stop);

}  // namespace platform
