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

// The operands that name where a jump, branch or call goes.
constexpr bool IsTarget(Operand kind) {
  return kind == Operand::Relative || kind == Operand::Absolute || kind == Operand::Long;
}

// For each opcode, which of its operands is the target; -1 where none is.
constexpr std::array<std::int8_t, 256> BuildTargetOperands() {
  std::array<std::int8_t, 256> targets{};
  for (int op = 0; op < 256; ++op) {
    targets[op] = -1;
    for (std::uint8_t i = 0; i < kPlans[op].count; ++i) {
      if (IsTarget(kPlans[op].operands[i].kind)) targets[op] = static_cast<std::int8_t>(i);
    }
  }
  return targets;
}

constexpr std::array<std::int8_t, 256> kTargetOperand = BuildTargetOperands();

// The map entry of the instruction at `address`, or nullptr where the bytes
// of `usable` hold no whole instruction.
const common::isa::OpcodeEntry* WholeInstruction(const common::MemoryImage& image,
                                                 const common::AddressSet& usable,
                                                 std::size_t address) {
  if (!usable[address]) return nullptr;
  const common::isa::OpcodeEntry& entry = common::isa::kOpcodeMap[image.Bytes[address]];
  if (!entry.Defined()) return nullptr;
  if (address + entry.length > common::kAddressSpace) return nullptr;
  for (int i = 1; i < entry.length; ++i) {
    if (!usable[address + i]) return nullptr;
  }
  return &entry;
}

// An operand's value from its bytes (at `bytes`, the opcode's), or from the
// opcode where the form spreads over several opcodes.
std::uint16_t ValueOf(const OperandPlan& p, const std::uint8_t* bytes, std::uint16_t address,
                      const common::isa::OpcodeEntry& entry) {
  const std::uint8_t byte = bytes[p.offset];
  switch (p.kind) {
    case Operand::Rn:
    case Operand::AtRi:
      return entry.variant;
    case Operand::Data16:
    case Operand::Long:
      return static_cast<std::uint16_t>(byte << 8 | bytes[p.offset + 1]);
    case Operand::Relative:
      // Counted from the end of the instruction.
      return static_cast<std::uint16_t>(address + entry.length + static_cast<std::int8_t>(byte));
    case Operand::Absolute:
      // In the 2 KiB page of the instruction that follows this two-byte one.
      return static_cast<std::uint16_t>(((address + 2) & 0xF800) | entry.variant << 8 | byte);
    default:
      return byte;
  }
}

}  // namespace

bool Decode(const common::MemoryImage& image, std::uint16_t address, Decoded& d) {
  const common::isa::OpcodeEntry* entry = WholeInstruction(image, image.Present, address);
  if (entry == nullptr) return false;
  d.instruction = &entry->Of();
  d.length = entry->length;
  d.target.reset();
  const std::uint8_t* bytes = image.Bytes.data() + address;
  const OpcodePlan& plan = kPlans[bytes[0]];
  d.operand_count = plan.count;
  for (std::uint8_t i = 0; i < plan.count; ++i) {
    const OperandPlan& p = plan.operands[i];
    const std::uint16_t value = ValueOf(p, bytes, address, *entry);
    d.operands[i] = {p.kind, value};
    if (IsTarget(p.kind)) d.target = value;
  }
  return true;
}

bool DecodeStep(const common::MemoryImage& image, std::uint16_t address, Step& step) {
  return DecodeStep(image, image.Present, address, step);
}

bool DecodeStep(const common::MemoryImage& image, const common::AddressSet& usable,
                std::uint16_t address, Step& step) {
  const common::isa::OpcodeEntry* entry = WholeInstruction(image, usable, address);
  if (entry == nullptr) return false;
  step.length = entry->length;
  step.flow = entry->Of().flow;
  const std::uint8_t* bytes = image.Bytes.data() + address;
  const int target = kTargetOperand[bytes[0]];
  step.target.reset();
  if (target >= 0) step.target = ValueOf(kPlans[bytes[0]].operands[target], bytes, address, *entry);
  return true;
}

}  // namespace disassembler
