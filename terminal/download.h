#pragma once
// Sends a hex file to the board's monitor line by line: in the plain mode
// each line is announced with "h" and acknowledged twice with ACK; in the
// Intel mode the lines go out raw, back to back, while whatever the board
// sends is shown. ESC stops a download: the line being written is finished,
// no wait goes on after it. Other keys typed meanwhile are read as they come
// and acted on after the download. Besides, a file sent raw (-SEND).

#include <string>

#include "terminal/peltix.h"

namespace terminal {

// The file of DownloadName, asked for first when there is none (or a
// cancelled Ctrl-F asks again); a failure sets the run's exit code.
void DownloadFile(Peltix& p);

// Sends the file SendName as it is, every byte unchanged, with the delay
// after each LF; false (the exit code set) when it cannot be read or ESC
// stopped it.
bool SendRawFile(Peltix& p);

}  // namespace terminal
