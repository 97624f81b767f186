#pragma once
// The assembler's main program: command line, both passes, listing, hex file
// and console summary.

#include <string>
#include <vector>

#include "assembler/assembler_state.h"

namespace assembler {

// The text of --help, from the option table.
std::string UsageText();

// One word: an option, or the base name, given with or without ".A51". Any
// other word that begins with "-" ends the run before anything is opened:
// a ProgramStop with exit code 1 and "unknown option -WORD (see --help)".
void ParseArgument(Assembler& as, std::string_view word);
void ParseCommandLine(Assembler& as, const std::vector<std::string>& words);
bool ReadSourceLine(Assembler& as);
void Assemble(Assembler& as);

// The whole run over a fresh Assembler: start-up, command line, both passes
// and the closing line. Returns the exit code; a listing or hex file that
// cannot be written ends the run with the input/output error stop.
int RunQuarbo(Assembler& as, const std::vector<std::string>& words);

}  // namespace assembler
