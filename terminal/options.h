#pragma once
// The command line of peltix: each word, upper-cased, is an option or the
// name of the file to download.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/peltix.h"

namespace terminal {

// The text of --help, from the option tables.
std::string UsageText();

// The command-line words as ParseArgument takes them: -DEV PATH becomes
// -DEV=PATH, and so for every option that takes a value.
std::vector<std::string> CommandWords(const std::vector<std::string>& words);

// Takes one word. The first word that cannot be used is kept in
// OptionError, as the message that ends the program: an option value that
// cannot be used or is missing (-DELAY=abc, -DEV=), or a word that begins
// with "-" and is no option ("unknown option -X (see --help)"); a file whose
// name begins with "-" is named as ./-name.
void ParseArgument(Options& options, std::string_view word);

// "Ctrl-T" for the command key Ctrl-T.
std::string CommandKeyName(std::uint8_t key);

// The device of the selected port: the -DEV= path, else /dev/ttyS0 to
// /dev/ttyS3 for COM1 to COM4.
std::string SerialDevicePath(const Options& options);

// The option of the COM port whose device `device` is ("-COM1" for
// /dev/ttyS0); empty for any other device.
std::string_view ComPortOf(std::string_view device);

}  // namespace terminal
