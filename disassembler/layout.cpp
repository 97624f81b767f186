#include "disassembler/layout.h"

#include <array>

#include "common/opcode_map.h"
#include "disassembler/decoder.h"

namespace disassembler {
namespace {

// Whether the plan needs an opcode's operands: for the target it names or
// for an address that may be written by a name.
constexpr bool Nameable(common::isa::Operand o) {
  using common::isa::Operand;
  return o == Operand::Direct || o == Operand::DirectWhole || o == Operand::DirectBit ||
         o == Operand::Bit || o == Operand::NotBit;
}

constexpr std::array<bool, 256> BuildNeedsOperands() {
  std::array<bool, 256> needs{};
  for (int op = 0; op < 256; ++op) {
    const common::isa::OpcodeEntry& e = common::isa::kOpcodeMap[op];
    if (!e.Defined()) continue;
    const common::isa::Form& f = e.FormOf();
    needs[op] = common::isa::HasTarget(f) || Nameable(f.first) || Nameable(f.second);
  }
  return needs;
}

constexpr std::array<bool, 256> kNeedsOperands = BuildNeedsOperands();

// Takes the instructions in address order and notes the targets they name.
// The instructions are those of the code reached and of the code that
// nothing reaches.
void PlaceInstructions(const common::MemoryImage& image, const common::AddressSet& reached,
                       const common::AddressSet& unreached, const LayoutRules& rules,
                       Layout& layout, common::AddressSet& targets) {
  std::size_t taken_up_to = 0;  // the end of the last instruction taken
  const bool any_unreached = !unreached.none();
  auto place = [&](std::size_t address) {
    if (address < taken_up_to) return;  // inside that instruction
    // The analysis marks only addresses that decode.
    const std::uint8_t opcode = image.Bytes[address];
    const std::size_t length = common::isa::kOpcodeMap[opcode].length;
    layout.code_line.set(address);
    layout.in_code.SetRange(address, address + length);
    Decoded d;
    if (kNeedsOperands[opcode] && Decode(image, static_cast<std::uint16_t>(address), d)) {
      if (d.target && image.Present[*d.target]) targets.set(*d.target);
      if (rules.sfr_names) CollectNames(d, layout.names);
    }
    taken_up_to = address + length;
  };
  if (!any_unreached) {
    reached.ForEach(place);
    return;
  }
  for (std::size_t a = 0; a < common::kAddressSpace; ++a) {
    if (reached[a] || unreached[a]) place(a);
  }
}

// The start of the line that holds `address`.
std::uint16_t LineOf(const Layout& layout, std::uint16_t address) {
  if (!layout.in_code[address] || layout.code_line[address]) return address;
  return static_cast<std::uint16_t>(layout.code_line[address - 1u] ? address - 1 : address - 2);
}

}  // namespace

void PlanLayout(const common::MemoryImage& image, const Findings& f, const LayoutRules& rules,
                Layout& layout) {
  common::AddressSet targets;
  PlaceInstructions(image, f.Code, f.Unreached, rules, layout, targets);
  // The unprogrammed EPROM, which no instruction takes.
  f.Blank.ForEach([&](std::size_t a) { layout.gap.set(a); });
  targets |= f.CodeRefs;
  auto label = [&](std::size_t t, bool flow) {
    std::optional<Reference> r = ReferenceTo(image, layout, static_cast<std::uint16_t>(t));
    if (!r) return;
    layout.labelled.set(r->line);
    if (flow) layout.flow_target.set(r->line);
  };
  targets.ForEach([&](std::size_t t) { label(t, true); });
  f.DataRefs.ForEach([&](std::size_t t) { label(t, false); });
  f.RunStarts.ForEach([&](std::size_t t) { label(t, false); });
  for (const auto& [instruction, use] : f.Uses) {
    // Only an address at a line's start is written by its label.
    if (!layout.code_line[instruction]) continue;
    layout.addresses.set(instruction);
    std::optional<Reference> r = ReferenceTo(image, layout, use.target);
    if (r && r->offset == 0) label(use.target, false);
  }
  f.RunStarts.ForEach([&](std::size_t a) { layout.remarked.set(a); });
  f.JumpTables.ForEach([&](std::size_t a) { layout.remarked.set(a); });
  for (const auto& [start, table] : f.Tables) {
    label(start, false);
    // The control file's words name what they point to.
    if (table.use != Table::Use::kWords) continue;
    for (std::size_t i = 0; i < table.count; ++i) {
      label(WordAt(image, start + 2 * i, table.form == DataForm::kWordsHighFirst), false);
    }
  }
  // A name of the control file labels its line; a name inside an
  // instruction is an EQU from that instruction's label, so the
  // instruction is labelled too.
  for (const auto& [address, name] : f.Names) label(address, false);
  for (const auto& [start, table] : f.Tables) layout.line_start.set(start);
  for (const auto& [address, text] : f.Comments) {
    const std::uint16_t line = LineOf(layout, address);
    layout.comments.insert({line, text});
    layout.line_start.set(line);
  }
}

std::optional<Reference> ReferenceTo(const common::MemoryImage& image, const Layout& layout,
                                     std::uint16_t target) {
  if (!image.Present[target] || layout.gap[target]) return std::nullopt;
  // The line itself, or inside an instruction of two or three bytes that
  // starts just before.
  const std::uint16_t line = LineOf(layout, target);
  return Reference{line, static_cast<std::uint8_t>(target - line)};
}

}  // namespace disassembler
