#pragma once
// The serial operations that the terminal loop and the download share: the
// line's set-up and the showing of what the board sends.

#include <chrono>
#include <string>

#include "terminal/peltix.h"

namespace terminal {

// Opens and programs the selected port at BaudRate.
void InitSerial(const Devices& devices, const Options& options);
// The speed and format of the line, as the program tells them to the user
// ("9600 baud, 8N1").
std::string LineSettings(const Options& options);
// Shows (or, for BEL, sounds) at most one waiting byte.
void ShowReceived(const Devices& devices);
// Shows what the board sends for `how_long`, waiting on the line between the
// bytes.
void ShowReceivedFor(const Devices& devices, std::chrono::milliseconds how_long);

}  // namespace terminal
