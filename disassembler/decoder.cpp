#include "disassembler/decoder.h"

#include "common/opcode_map.h"

namespace disassembler {
namespace {

using common::isa::Operand;

// How to take one opcode's instruction apart, worked out once from the
// opcode map: where each operand's bytes stand.
struct OperandPlan {
  Operand kind = Operand::None;
  std::uint8_t offset = 0;  // of its first byte, from the opcode
};

struct OpcodePlan {
  std::uint8_t count = 0;
  std::array<OperandPlan, 3> operands{};
};

// The bytes stand in the order the assembler emits them: an encoder's after
// the opcode, else the first operand's and then the second's (the other way
// round for MOV dir,dir), and a relative target last.
constexpr OpcodePlan PlanOf(const common::isa::OpcodeEntry& entry) {
  OpcodePlan plan;
  if (!entry.Defined()) return plan;
  const common::isa::Form& f = entry.FormOf();
  const int first_bytes = common::isa::OperandBytes(f.first);
  const int second_bytes = common::isa::OperandBytes(f.second);
  const int first_at = f.source_first ? 1 + second_bytes : 1;
  const int second_at = f.source_first ? 1 : 1 + first_bytes;
  auto add = [&plan](Operand kind, int offset) {
    plan.operands[plan.count++] = {.kind = kind, .offset = static_cast<std::uint8_t>(offset)};
  };
  if (f.first != Operand::None) add(f.first, first_at);
  if (f.second != Operand::None) add(f.second, second_at);
  if (f.then_relative) add(Operand::Relative, 1 + first_bytes + second_bytes);
  return plan;
}

constexpr std::array<OpcodePlan, 256> BuildPlans() {
  std::array<OpcodePlan, 256> plans{};
  for (int op = 0; op < 256; ++op) plans[op] = PlanOf(common::isa::kOpcodeMap[op]);
  return plans;
}

constexpr std::array<OpcodePlan, 256> kPlans = BuildPlans();

bool IsTarget(Operand kind) {
  return kind == Operand::Relative || kind == Operand::Absolute || kind == Operand::Long;
}

}  // namespace

bool Decode(const Image& image, std::uint16_t address, Decoded& d) {
  if (!image.present[address]) return false;
  const std::uint8_t opcode = image.bytes[address];
  const common::isa::OpcodeEntry& entry = common::isa::kOpcodeMap[opcode];
  if (!entry.Defined()) return false;
  if (address + entry.length > kAddressSpace) return false;
  for (int i = 1; i < entry.length; ++i) {
    if (!image.present[address + i]) return false;
  }

  d.instruction = &entry.Of();
  d.form = &entry.FormOf();
  d.address = address;
  d.length = entry.length;
  d.target.reset();
  const OpcodePlan& plan = kPlans[opcode];
  d.operand_count = plan.count;
  const std::uint8_t* bytes = image.bytes.data() + address;
  for (std::uint8_t i = 0; i < plan.count; ++i) {
    const OperandPlan& p = plan.operands[i];
    const std::uint8_t byte = bytes[p.offset];
    std::uint16_t value = byte;
    switch (p.kind) {
      case Operand::Rn:
      case Operand::AtRi:
        value = entry.variant;
        break;
      case Operand::Data16:
      case Operand::Long:
        value = static_cast<std::uint16_t>(byte << 8 | bytes[p.offset + 1]);
        break;
      case Operand::Relative:
        // Counted from the end of the instruction.
        value = static_cast<std::uint16_t>(address + d.length + static_cast<std::int8_t>(byte));
        break;
      case Operand::Absolute:
        // In the 2 KiB page of the instruction that follows this two-byte one.
        value = static_cast<std::uint16_t>(((address + 2) & 0xF800) | entry.variant << 8 | byte);
        break;
      default:
        break;
    }
    d.operands[i] = {p.kind, value};
    if (IsTarget(p.kind)) d.target = value;
  }
  return true;
}

}  // namespace disassembler
