#pragma once
// The driver of peltix: start-up and the dialog mode, in which every byte
// from the board is shown and every key but ESC, Ctrl-F, Ctrl-D and the
// command key is sent to it, and a port that is not there or disappears is
// waited for until it comes back.

#include <string>
#include <vector>

#include "terminal/peltix.h"

namespace terminal {

// The exit code of a run that ends because the serial line cannot be used
// or went away (or an option cannot set it up).
inline constexpr int kSerialLineStopCode = 3;
// The exit code of a run whose -EXPECT text did not come in time.
inline constexpr int kNotExpectedCode = 4;

// The whole run: banner, options, session log, port, terminal loop or
// single download. Gives the exit code. A serial line that cannot be used
// ends the run with a ProgramStop of exit code kSerialLineStopCode whose
// message is the one line that tells why. (-LIST is answered before, by
// main.)
int RunPeltix(Peltix& p, const std::vector<std::string>& words);

}  // namespace terminal
