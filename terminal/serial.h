#pragma once
// The serial operations that the terminal loop and the download share: the
// line's set-up and the showing of what the board sends.

#include "terminal/peltix.h"

namespace terminal {

// Opens and programs the selected port at BaudRate.
void InitSerial(Peltix& p);
// Shows (or, for BEL, sounds) at most one waiting byte.
void ShowReceived(Peltix& p);

}  // namespace terminal
