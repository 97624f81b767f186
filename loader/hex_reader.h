#pragma once
// Reading the hex file, in either format, into the loader's memory image.

#include "loader/loader.h"

namespace loader {

// Reads every line of the hex file (the standard input when HexFileName is
// empty) into the image, with the console echo of each record. A broken
// record or a byte outside the image ends the program with FatalError; a
// checksum error is shown and the reading goes on. A file that cannot be
// opened ends the program at once with exit code 1 (a ProgramStop), after
// its console line.
void LoadHexFile(Loader& ld);

}  // namespace loader
