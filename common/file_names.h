#pragma once
// File names from the command line. Every command-line word is upper-cased
// before use, as the programs always did; Linux names are case-sensitive, so
// a name is looked up without regard to case wherever the upper-cased spelling
// does not exist.

#include <string>
#include <string_view>

namespace common {

// The word with the letters "a" to "z" changed to upper case; every other
// character stays as it is.
std::string UpperCaseWord(std::string_view word);

// The path of an existing file to open for reading: `name` itself when it
// exists, else the first path whose parts match those of `name` without
// regard to case, else `name` unchanged (opening it then fails as usual).
std::string FindExistingFile(const std::string& name);

// The path of a file to create: the directories are found as for an existing
// file; the file itself keeps the spelling of `name` unless a file whose name
// differs from it only in case is already there, which is then replaced.
std::string NameForNewFile(const std::string& name);

}  // namespace common
