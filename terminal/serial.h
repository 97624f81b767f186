#pragma once
// The set-up of the serial line that the terminal loop and the download
// share.

#include <string>

#include "terminal/peltix.h"

namespace terminal {

// Opens and programs the selected port, and sets the modem lines that the
// options name.
void InitSerial(const Devices& devices, const Options& options);
// The speed and format of the line, as the program tells them to the user
// ("9600 baud, 8N1", then the flow control when there is one).
std::string LineSettings(const Options& options);

}  // namespace terminal
