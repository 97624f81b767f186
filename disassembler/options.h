#pragma once
// The command line of qdis: every word is upper-cased; options begin with
// "-" and are compared as whole words; any other word names the input, and
// a later one replaces an earlier one. A file whose name begins with "-" is
// named as ./-NAME.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "disassembler/disassembler.h"

namespace disassembler {

// Reads the words into the options. False with `error` set for a word that
// is no option, an option without the value it needs, or a value that is
// not one the option takes.
bool ParseCommandLine(Options& options, const std::vector<std::string>& words, std::string& error);

// The usage text: the synopsis and one line per option, from the option
// table.
std::string UsageText();

}  // namespace disassembler
