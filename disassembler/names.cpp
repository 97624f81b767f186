#include "disassembler/names.h"

namespace disassembler {

using common::isa::Operand;

std::optional<std::size_t> DirectName(std::uint8_t address) {
  return common::sfr::RegisterAt(address);
}

BitSpelling SpellBit(std::uint8_t address) {
  BitSpelling s;
  s.name = common::sfr::BitAt(address);
  if (address < 0x80) {
    // Bits 00-7F are the bits of the internal RAM bytes 20H to 2FH.
    s.byte = static_cast<std::uint8_t>(0x20 + address / 8);
  } else {
    // From 80H on, the bits of the register at the multiple of 8 below.
    s.byte = static_cast<std::uint8_t>(address & 0xF8);
    s.byte_name = common::sfr::RegisterAt(s.byte);
  }
  s.bit = static_cast<std::uint8_t>(address & 0x07);
  return s;
}

void CollectNames(const Decoded& d, NameSet& used) {
  for (std::uint8_t i = 0; i < d.operand_count; ++i) {
    const OperandValue& v = d.operands[i];
    switch (v.kind) {
      case Operand::Direct:
      case Operand::DirectWhole:
        if (auto n = DirectName(static_cast<std::uint8_t>(v.value))) used.set(*n);
        break;
      case Operand::DirectBit:
      case Operand::Bit:
      case Operand::NotBit: {
        BitSpelling s = SpellBit(static_cast<std::uint8_t>(v.value));
        if (s.name) {
          used.set(*s.name);
        } else if (s.byte_name) {
          used.set(*s.byte_name);
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace disassembler
