#pragma once
// The command line of peltix: each word, upper-cased, is an option or the
// name of the file to download.

#include <string>
#include <string_view>

#include "terminal/peltix.h"

namespace terminal {

void ParseArgument(Peltix& p, std::string_view word);

// The device of the selected port: the -DEV= path, else /dev/ttyS0 to
// /dev/ttyS3 for COM1 to COM4.
std::string SerialDevicePath(const Peltix& p);

}  // namespace terminal
