#pragma once
// Sends a hex file to the board's monitor line by line: in the plain mode
// each line is announced with "h" and acknowledged twice with ACK; in the
// Intel mode the lines go out raw, back to back, while whatever the board
// sends is shown.

#include <string>

#include "terminal/peltix.h"

namespace terminal {

// The file of DownloadName, asked for first when there is none (or a
// cancelled Ctrl-F asks again); a failure sets the run's exit code.
void DownloadFile(Peltix& p);
// One line of the file; false when the board did not take it.
bool SendLine(const Devices& devices, const Options& options, const std::string& line);

}  // namespace terminal
