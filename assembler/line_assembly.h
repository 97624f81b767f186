#pragma once
// Assembly of one source line: label, operation word, end-of-line test, the
// label's value, the line's bytes to the hex writer and the next address.

#include "assembler/assembler_state.h"

namespace assembler {

void AssembleLine(Assembler& as);

}  // namespace assembler
