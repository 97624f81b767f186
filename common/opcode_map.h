#pragma once
// The instruction set read the other way: for each of the 256 opcodes, the
// one form that encodes it, computed at compile time from the same table the
// assembler encodes with. Checked at build time: every opcode but A5 has
// exactly one form, and every relative offset counts from the end of the
// instruction that its form makes.

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/instruction_set.h"

namespace common::isa {

// The opcode that the instruction set leaves undefined.
inline constexpr std::uint8_t kUndefinedOpcode = 0xA5;

struct OpcodeEntry {
  // Index into kInstructionSet, kNoInstruction for the undefined opcode.
  std::uint8_t instruction = kNoInstruction;
  std::uint8_t form = 0;     // index into the instruction's forms
  std::uint8_t variant = 0;  // register number, or address bits 10-8 of an 11-bit target
  std::uint8_t length = 0;   // bytes of the instruction, opcode included

  static constexpr std::uint8_t kNoInstruction = 0xFF;
  constexpr bool Defined() const { return instruction != kNoInstruction; }
  constexpr const Instruction& Of() const { return kInstructionSet[instruction]; }
  constexpr const Form& FormOf() const { return Of().forms[form]; }
};

// Calls visit(opcode, entry) for every opcode of every form.
template <typename Visit>
constexpr void ForEachOpcode(Visit visit) {
  for (std::size_t i = 0; i < kInstructionCount; ++i) {
    const Instruction& ins = kInstructionSet[i];
    for (std::size_t k = 0; k < ins.forms.size(); ++k) {
      const Form& f = ins.forms[k];
      const Operand varying = VaryingOperand(f);
      for (int v = 0; v < OpcodeVariants(varying); ++v) {
        const int opcode = f.opcode + v * OpcodeStep(varying);
        visit(opcode, OpcodeEntry{.instruction = static_cast<std::uint8_t>(i),
                                  .form = static_cast<std::uint8_t>(k),
                                  .variant = static_cast<std::uint8_t>(v),
                                  .length = static_cast<std::uint8_t>(FormLength(f))});
      }
    }
  }
}

constexpr std::array<OpcodeEntry, 256> BuildOpcodeMap() {
  std::array<OpcodeEntry, 256> map{};
  ForEachOpcode([&map](int opcode, const OpcodeEntry& entry) { map[opcode & 0xFF] = entry; });
  return map;
}

inline constexpr std::array<OpcodeEntry, 256> kOpcodeMap = BuildOpcodeMap();

// Every opcode is made by exactly one form, except the undefined one, which
// none makes; no form reaches past FF.
constexpr bool EachOpcodeOnce() {
  std::array<int, 256> uses{};
  bool in_range = true;
  ForEachOpcode([&](int opcode, const OpcodeEntry&) {
    if (opcode > 0xFF) in_range = false;
    ++uses[opcode & 0xFF];
  });
  for (int op = 0; op < 256; ++op) {
    if (uses[op] != (op == kUndefinedOpcode ? 0 : 1)) return false;
  }
  return in_range;
}
static_assert(EachOpcodeOnce());

// No form spreads over two registers at once, and the lengths are those of
// the instruction set (1 to 3 bytes).
constexpr bool LengthsAndVariantsConsistent() {
  for (const Instruction& ins : kInstructionSet) {
    for (const Form& f : ins.forms) {
      if (OpcodeVariants(f.first) > 1 && OpcodeVariants(f.second) > 1) return false;
      if (FormLength(f) < 1 || FormLength(f) > 3) return false;
      // The assembler counts a relative target from the end of a two-byte
      // instruction (Relative) or a three-byte one (a relative target after
      // a comma): the form's own length must be that.
      if (f.second == Operand::Relative && FormLength(f) != 2) return false;
      if (f.then_relative && FormLength(f) != 3) return false;
    }
  }
  return true;
}
static_assert(LengthsAndVariantsConsistent());

}  // namespace common::isa
