#include "disassembler/decoder.h"

#include "common/opcode_map.h"

namespace disassembler {
namespace {

using common::isa::Operand;

// The bytes of one instruction, read in the order its form emits them.
class ByteCursor {
 public:
  ByteCursor(const Image& image, std::uint16_t address) : image_(image), address_(address) {}

  // The value of an operand: its bytes, high byte first for a word.
  std::uint16_t Take(Operand kind) {
    std::uint16_t value = 0;
    for (int i = 0; i < common::isa::OperandBytes(kind); ++i) {
      value = static_cast<std::uint16_t>(value << 8 | image_.bytes[address_ + next_]);
      ++next_;
    }
    return value;
  }

 private:
  const Image& image_;
  std::uint16_t address_;
  std::uint16_t next_ = 1;  // after the opcode
};

std::uint16_t RelativeTarget(std::uint16_t address, int length, std::uint16_t offset) {
  return static_cast<std::uint16_t>(address + length + static_cast<std::int8_t>(offset & 0xFF));
}

// The operand's value from its bytes, or from the opcode where the form
// spreads over several opcodes.
OperandValue Value(Operand kind, std::uint16_t bytes, const Decoded& d, std::uint8_t variant) {
  switch (kind) {
    case Operand::Rn:
    case Operand::AtRi:
      return {kind, variant};
    case Operand::Relative:
      return {kind, RelativeTarget(d.address, d.length, bytes)};
    case Operand::Absolute: {
      // The 2 KiB page of the instruction that follows this two-byte one.
      auto page = static_cast<std::uint16_t>((d.address + 2) & 0xF800);
      return {kind, static_cast<std::uint16_t>(page | variant << 8 | bytes)};
    }
    default:
      return {kind, bytes};
  }
}

bool IsTarget(Operand kind) {
  return kind == Operand::Relative || kind == Operand::Absolute || kind == Operand::Long;
}

}  // namespace

std::optional<Decoded> Decode(const Image& image, std::uint16_t address) {
  if (!image.present[address]) return std::nullopt;
  const common::isa::OpcodeEntry& entry = common::isa::kOpcodeMap[image.bytes[address]];
  if (!entry.Defined()) return std::nullopt;
  if (address + entry.length > kAddressSpace) return std::nullopt;
  for (int i = 1; i < entry.length; ++i) {
    if (!image.present[address + i]) return std::nullopt;
  }

  Decoded d;
  d.instruction = &entry.Of();
  d.form = &entry.FormOf();
  d.address = address;
  d.length = entry.length;
  const common::isa::Form& f = *d.form;

  // The bytes stand in the order the assembler emits them: an encoder's
  // after the opcode, else the first operand's and then the second's (the
  // other way round for MOV dir,dir), and a relative target last.
  ByteCursor bytes(image, address);
  std::uint16_t first_bytes = 0, second_bytes = 0;
  if (f.source_first) {
    second_bytes = bytes.Take(f.second);
    first_bytes = bytes.Take(f.first);
  } else {
    first_bytes = bytes.Take(f.first);
    second_bytes = bytes.Take(f.second);
  }
  auto add = [&d](const OperandValue& v) {
    d.operands[d.operand_count++] = v;
    if (IsTarget(v.kind)) d.target = v.value;
  };
  if (f.first != Operand::None) add(Value(f.first, first_bytes, d, entry.variant));
  if (f.second != Operand::None) add(Value(f.second, second_bytes, d, entry.variant));
  if (f.then_relative) add(Value(Operand::Relative, bytes.Take(Operand::Relative), d, 0));
  return d;
}

}  // namespace disassembler
