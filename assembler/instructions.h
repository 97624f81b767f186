#pragma once
// The instruction handlers, one per mnemonic, indexed by the mnemonic's
// handler number (ACALL 0, ADD 1, ... XRL 43; the order of the keyword table).

#include <array>
#include <cstddef>
#include <string_view>

#include "assembler/object_code.h"

namespace assembler {

// Handler numbers 0 to kMnemonicCount - 1, one per mnemonic.
inline constexpr std::size_t kMnemonicCount = 44;

// Reads the operands after the mnemonic, emits the instruction's bytes and
// sets its machine cycles.
using InstructionHandler = void (*)(StatementContext&);

const std::array<InstructionHandler, kMnemonicCount>& InstructionHandlerTable();

// The mnemonic whose handler has this number (0 to kMnemonicCount - 1).
std::string_view InstructionMnemonic(int number);

}  // namespace assembler
