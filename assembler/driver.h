#pragma once
// The assembler's main program: command line, both passes over the source
// file, listing, hex file and console summary.

#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/scanner.h"
#include "common/console.h"
#include "common/text_line.h"

namespace assembler {

// The next line of the source file into the scanner; at the file's end
// "EOF ENCOUNTERED" on the console and false.
bool ReadSourceLine(common::TextReader& file, Scanner& scanner, common::Console& console);

// The whole run over a fresh Assembler: start-up, command line, both passes
// and the closing line. Returns the exit code; a listing or hex file that
// cannot be written ends the run with the input/output error stop.
int RunQuarbo(Assembler& as, const std::vector<std::string>& words);

}  // namespace assembler
