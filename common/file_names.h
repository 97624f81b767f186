#pragma once
// File names from the command line. Every command-line word is upper-cased
// before use, as the programs always did; Linux names are case-sensitive, so
// a name is looked up without regard to case wherever the upper-cased spelling
// does not exist.

#include <string>
#include <string_view>

#include "common/file_system.h"

namespace common {

// The word with the letters "a" to "z" changed to upper case; every other
// character stays as it is.
std::string UpperCaseWord(std::string_view word);

// `name` without the extension of its last part when that is `extension`
// (".A51", with its dot) in any case, so that blink, blink.a51 and BLINK.A51
// all name the base name of BLINK.A51; a last part that is nothing but the
// extension keeps it, and any other name comes back whole.
std::string WithoutExtension(std::string_view name, std::string_view extension);

// The names are looked up in `files`.

// The path of an existing file to open for reading: `name` itself when it
// exists, else the first path whose parts match those of `name` without
// regard to case, else `name` unchanged (opening it then fails as usual).
std::string FindExistingFile(FileSystem& files, const std::string& name);

// The path of a file to create: the directories are found as for an existing
// file; the file itself keeps the spelling of `name` unless a file whose name
// differs from it only in case is already there, which is then replaced.
std::string NameForNewFile(FileSystem& files, const std::string& name);

// The path of a file to create from the input file `input`; both are given
// as the programs spell them (upper-cased, BLINK.LST from BLINK.A51) and
// differ only in their extensions. When the input exists, the new file takes
// the input's directories and base name as they were found and its extension
// in the case of the found one (ExtensionInCaseOf): blink.a51 gives blink.lst,
// Blink.A51 Blink.LST. When it does not, `name` keeps its upper case. Either
// way an existing file of that name in another case is the one replaced, as
// with NameForNewFile.
std::string NameForNewFileFrom(FileSystem& files, const std::string& name,
                               const std::string& input);

// `extension` with each letter in the case of the letter at the same place
// in `model`; where `model` has no letter at that place (a digit, or it is
// shorter), in the case of its nearest letter before that place, or failing
// that after it; upper case when `model` has no letter at all. So A51 makes
// LST of lst, a51 makes lst, and Hex makes Bin of BIN.
std::string ExtensionInCaseOf(std::string_view extension, std::string_view model);

}  // namespace common
