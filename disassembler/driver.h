#pragma once
// The disassembler's main program: command line, input, code, source.

#include <string>
#include <vector>

#include "disassembler/disassembler.h"

namespace disassembler {

// Follows the code of the image read into ds.input from the entry points,
// plans the source and writes it to ds.output.
void WriteDisassembly(Disassembler& ds);

// The whole run over a fresh Disassembler. Returns the exit code: 0, or 1
// for a wrong command line or input that cannot be used. Output that cannot
// be written ends the run with the I/O error stop.
int RunQdis(Disassembler& ds, const std::vector<std::string>& words);

}  // namespace disassembler
