#pragma once
// The loader's main program: command line, status lines, loading, the first
// transfer and the command loop.

#include <string>
#include <vector>

#include "loader/loader.h"

namespace loader {

// The whole run over a fresh Loader, up to ESC in the command loop; returns
// the exit code, 0. Every other end is a ProgramStop: FatalError, a hex file
// or a port that cannot be opened (exit code 1), the input/output error stop.
int RunSimload(Loader& ld, const std::vector<std::string>& words, Environment& env);

}  // namespace loader
