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

// Reads the hex file named in the options into `image` (which the caller
// has cleared and bounded with Top), without a word on the console: what
// stops the reading (a file that cannot be opened or read, a broken record,
// a byte beyond the image, a checksum error) is given back as one line;
// empty when all was read.
std::string ReadHexFileQuietly(const Devices& devices, const Options& options,
                               common::MemoryImage& image);

}  // namespace loader
