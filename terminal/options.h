#pragma once
// The command line of peltix: each word, upper-cased, is an option or the
// name of the file to download.

#include <string>
#include <string_view>
#include <vector>

#include "terminal/peltix.h"

namespace terminal {

// The text of --help, from the option tables.
std::string UsageText();

// The command-line words as ParseArgument takes them: -DEV PATH becomes
// -DEV=PATH.
std::vector<std::string> CommandWords(const std::vector<std::string>& words);

void ParseArgument(Peltix& p, std::string_view word);

// The device of the selected port: the -DEV= path, else /dev/ttyS0 to
// /dev/ttyS3 for COM1 to COM4.
std::string SerialDevicePath(const Peltix& p);

}  // namespace terminal
