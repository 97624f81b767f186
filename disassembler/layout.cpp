#include "disassembler/layout.h"

#include "disassembler/decoder.h"

namespace disassembler {
namespace {

// Data bytes: those the image holds that no instruction line takes.
bool IsData(const Image& image, const Layout& layout, std::size_t address) {
  return image.present[address] && !layout.in_code[address];
}

// Takes the instructions in address order and notes the targets they name.
void PlaceInstructions(const Image& image, const AddressSet& code, const LayoutRules& rules,
                       Layout& layout, AddressSet& targets) {
  std::size_t address = code.NextSet(0);
  while (address < kAddressSpace) {
    Decoded d;
    if (!Decode(image, static_cast<std::uint16_t>(address), d)) {
      // Not reached: FollowCode marks only addresses that decode.
      address = code.NextSet(address + 1);
      continue;
    }
    layout.code_line.set(address);
    for (std::size_t i = 0; i < d.length; ++i) layout.in_code.set(address + i);
    if (d.target && image.present[*d.target]) targets.set(*d.target);
    if (rules.sfr_names) CollectNames(d, layout.names);
    address = code.NextSet(address + d.length);
  }
}

// Runs of unreached FF bytes, at least kMinimumGap long. (Nothing jumps
// into them: FF is an instruction, so a byte that is jumped to is code.)
void FindGaps(const Image& image, Layout& layout) {
  auto blank = [&](std::size_t a) { return IsData(image, layout, a) && image.bytes[a] == 0xFF; };
  std::size_t address = 0;
  while (address < kAddressSpace) {
    if (!blank(address)) {
      ++address;
      continue;
    }
    std::size_t end = address;
    while (end < kAddressSpace && blank(end)) ++end;
    if (end - address >= kMinimumGap) {
      for (std::size_t a = address; a < end; ++a) layout.gap.set(a);
    }
    address = end;
  }
}

}  // namespace

void PlanLayout(const Image& image, const AddressSet& code, const LayoutRules& rules,
                Layout& layout) {
  AddressSet targets;
  PlaceInstructions(image, code, rules, layout, targets);
  if (rules.binary_image) FindGaps(image, layout);
  for (std::size_t t = targets.NextSet(0); t < kAddressSpace; t = targets.NextSet(t + 1)) {
    if (std::optional<Reference> r = ReferenceTo(image, layout, static_cast<std::uint16_t>(t))) {
      layout.labelled.set(r->line);
    }
  }
}

std::optional<Reference> ReferenceTo(const Image& image, const Layout& layout, std::uint16_t target) {
  if (!image.present[target] || layout.gap[target]) return std::nullopt;
  if (!layout.in_code[target] || layout.code_line[target]) return Reference{target, 0};
  // Inside an instruction of two or three bytes that starts just before.
  const std::uint16_t line =
      layout.code_line[target - 1u] ? static_cast<std::uint16_t>(target - 1) : static_cast<std::uint16_t>(target - 2);
  return Reference{line, static_cast<std::uint8_t>(target - line)};
}

}  // namespace disassembler
