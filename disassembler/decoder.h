#pragma once
// One instruction of the image, decoded through the instruction set's
// opcode map: its instruction, its length and the value of each operand.

#include <array>
#include <cstdint>
#include <optional>

#include "common/address_set.h"
#include "common/instruction_set.h"
#include "common/memory_image.h"

namespace disassembler {

struct OperandValue {
  common::isa::Operand kind = common::isa::Operand::None;
  // Register number (Rn, @Ri); byte (immediate, direct or bit address);
  // 16-bit word (#data16); target address (relative, 11-bit and 16-bit
  // targets). Nothing for the fixed words.
  std::uint16_t value = 0;
};

struct Decoded {
  const common::isa::Instruction* instruction = nullptr;
  std::uint8_t length = 0;
  // The operands in the order they are written.
  std::array<OperandValue, 3> operands{};
  std::uint8_t operand_count = 0;
  // Where a jump, branch or call goes (its instruction's flow tells whether
  // it also goes on).
  std::optional<std::uint16_t> target;
};

// Decodes the instruction at `address` into `d`. False where there is none:
// the undefined opcode A5, or an instruction whose bytes the image does not
// all hold (cut off by a gap or by the end of the address space at FFFF).
bool Decode(const common::MemoryImage& image, std::uint16_t address, Decoded& d);

// Where an instruction leads, as Decode would find it but without its other
// operands: what following the code needs.
struct Step {
  std::uint8_t length = 0;
  common::isa::Flow flow = common::isa::Flow::Next;
  std::optional<std::uint16_t> target;
};
bool DecodeStep(const common::MemoryImage& image, std::uint16_t address, Step& step);
// The same where only the bytes of `usable` may be code: the image's bytes
// without those known to be data.
bool DecodeStep(const common::MemoryImage& image, const common::AddressSet& usable,
                std::uint16_t address, Step& step);

}  // namespace disassembler
