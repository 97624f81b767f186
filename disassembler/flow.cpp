#include "disassembler/flow.h"

#include <algorithm>

#include "common/instruction_set.h"
#include "disassembler/decoder.h"

namespace disassembler {

using common::isa::Flow;

std::vector<std::uint16_t> EntryPoints(const Image& image, std::span<const std::uint16_t> given) {
  std::vector<std::uint16_t> entries;
  auto add = [&](std::uint16_t address) {
    if (image.present[address] && std::find(entries.begin(), entries.end(), address) == entries.end()) {
      entries.push_back(address);
    }
  };
  add(0x0000);
  for (std::uint16_t vector : kInterruptVectors) {
    Step step;
    if (DecodeStep(image, vector, step) && step.flow == Flow::Jump) add(vector);
  }
  for (std::uint16_t address : given) add(address);
  return entries;
}

void FollowCode(const Image& image, std::span<const std::uint16_t> entries, AddressSet& code) {
  // Every address is put on the list once; `seen` remembers them, code or not.
  AddressSet seen;
  std::vector<std::uint16_t> pending;
  auto visit = [&](std::uint32_t address) {
    if (address >= kAddressSpace || seen[address]) return;
    seen.set(address);
    pending.push_back(static_cast<std::uint16_t>(address));
  };
  for (std::uint16_t entry : entries) visit(entry);
  while (!pending.empty()) {
    const std::uint16_t address = pending.back();
    pending.pop_back();
    Step step;
    if (!DecodeStep(image, address, step)) continue;
    code.set(address);
    if (step.target) visit(*step.target);
    if (step.flow == Flow::Next || step.flow == Flow::Branch || step.flow == Flow::Call) {
      visit(std::uint32_t{address} + step.length);
    }
  }
}

}  // namespace disassembler
