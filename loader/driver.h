#pragma once
// The loader's main program: command line, status lines, loading, the first
// transfer and the command loop.

#include <string>
#include <vector>

#include "loader/loader.h"

namespace loader {

// The options as the two lines after the first: offset and file, wait
// count, port and format.
void WriteStatusLines(const Devices& devices, const Options& options);
// After loading: checks the data against SizeLimit and widens the transfer
// to it.
void ApplySizeLimit(Loader& ld);
// "L" sends the image again, "R" resets the simulator, ESC (which the
// keyboard also gives once nobody is left to type) ends the loop. While the
// hex file is watched, each new build is sent as it comes.
void CommandLoop(Loader& ld);

// The whole run over a fresh Loader, up to ESC in the command loop; returns
// the exit code, 0. Every other end is a ProgramStop: FatalError, a hex file
// or a port that cannot be opened (exit code 1), the input/output error stop.
int RunSimload(Loader& ld, const std::vector<std::string>& words, Environment& env);

}  // namespace loader
