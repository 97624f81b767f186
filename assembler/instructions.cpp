#include "assembler/instructions.h"

namespace assembler {
namespace {

// Placeholder until the instruction encoders are written: every mnemonic is
// recognised and assembles nothing.
void NoInstruction(Assembler&) {}

}  // namespace

const std::array<Handler, 44>& InstructionHandlerTable() {
  static const std::array<Handler, 44> table = [] {
    std::array<Handler, 44> t{};
    t.fill(NoInstruction);
    return t;
  }();
  return table;
}

}  // namespace assembler
