#pragma once
// Sends a hex file to the board's monitor line by line: in the plain mode
// each line is announced with "h" and acknowledged twice with ACK; in the
// Intel mode the lines go out raw, back to back, while whatever the board
// sends is shown.

#include <string>

#include "terminal/peltix.h"

namespace terminal {

void DownloadFile(Peltix& p);
bool SendLine(Peltix& p, const std::string& line);

}  // namespace terminal
