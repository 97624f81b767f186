#pragma once
// The loader's command line: every word is upper-cased; a word that begins
// with "-" is an option, any other names the hex file (the last one wins).

#include <string>
#include <vector>

#include "loader/loader.h"

namespace loader {

// The text of --help, from the option tables.
std::string UsageText();

// True when the words ask for the list of serial ports (-LIST among them,
// in any case); the program then lists them and ends, as with --help.
bool AsksForPortList(const std::vector<std::string>& words);

// Every word in turn, -DEV PATH taken as -DEV=PATH (and so -EMU and -ROM),
// into `options`. A wrong option or number, an option without the value it
// needs, or options that do not go together are a fatal error on the
// console of `devices`.
void ParseCommandLine(Options& options, const Devices& devices,
                      const std::vector<std::string>& words);

}  // namespace loader
