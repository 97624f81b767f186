#pragma once
// The instruction handlers, one per mnemonic, indexed by the mnemonic's
// handler number (ACALL 0, ADD 1, ... XRL 43; the order of the keyword table).

#include <array>
#include <string_view>

#include "assembler/assembler_state.h"

namespace assembler {

const std::array<Handler, kMnemonicCount>& InstructionHandlerTable();

// The mnemonic whose handler has this number (0 to kMnemonicCount - 1).
std::string_view InstructionMnemonic(int number);

}  // namespace assembler
