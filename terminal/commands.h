#pragma once
// The commands of the dialog: the command key (Ctrl-T unless -CMDKEY says)
// and one key after it give a key map, ESC or a BREAK sent to the board, the
// modem lines set, dropped or pulsed, the views of what the board sends
// switched, the status line, or the end of the session. The command key
// twice sends it; any other key rings the bell and sends nothing.

#include <string>
#include <vector>

#include "terminal/peltix.h"

namespace terminal {

// What a person at a terminal is told after the banner, and again on the
// status command: the port and the line, the mode, and the settings that
// are not the defaults.
std::string StatusLine(const Options& options);
// Acts on the key that followed the command key.
void RunCommand(Peltix& p, const Key& key);

}  // namespace terminal
