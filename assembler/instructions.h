#pragma once
// The instruction handlers, one per mnemonic, indexed by the mnemonic's
// handler number (ACALL 0, ADD 1, ... XRL 43; the order of the keyword table).

#include <array>

#include "assembler/assembler_state.h"

namespace assembler {

const std::array<Handler, 44>& InstructionHandlerTable();

}  // namespace assembler
