#pragma once
// Assembly of one source line: label, operation word, end-of-line test, the
// label's value, the line's bytes to the hex writer and the next address;
// and the run's state at the start of each pass.

#include "assembler/assembler_state.h"

namespace assembler {

void AssembleLine(Assembler& as);

// Sets the run to the start of pass `pass` (1 or 2): location counter 0, no
// line read, no END met, no byte counted.
void StartPass(Assembler& as, int pass);

}  // namespace assembler
