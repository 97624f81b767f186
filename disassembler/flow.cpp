#include "disassembler/flow.h"

#include <algorithm>

#include "common/instruction_set.h"
#include "disassembler/decoder.h"

namespace disassembler {

using common::isa::Flow;

std::vector<std::uint16_t> EntryPoints(const Image& image, std::span<const std::uint16_t> given) {
  std::vector<std::uint16_t> entries;
  auto add = [&](std::uint16_t address) {
    if (image.present[address] &&
        std::find(entries.begin(), entries.end(), address) == entries.end()) {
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

namespace {

// Whether the flow goes on to the instruction after this one.
bool GoesOn(Flow flow) { return flow == Flow::Next || flow == Flow::Branch || flow == Flow::Call; }

}  // namespace

void FollowCode(const Image& image, std::span<const std::uint16_t> entries, AddressSet& code) {
  // Every address is taken once; `seen` remembers them, code or not. The
  // list holds the addresses still to be followed: the entry points and the
  // targets of jumps, branches and calls.
  AddressSet seen;
  std::vector<std::uint16_t> pending;
  auto first_time = [&](std::uint32_t address) {
    if (address >= kAddressSpace || seen[address]) return false;
    seen.set(address);
    return true;
  };
  auto visit = [&](std::uint32_t address) {
    if (first_time(address)) pending.push_back(static_cast<std::uint16_t>(address));
  };
  for (std::uint16_t entry : entries) visit(entry);
  while (!pending.empty()) {
    std::uint32_t address = pending.back();
    pending.pop_back();
    // Along the instructions that follow one another, up to one that does
    // not go on or to one taken before.
    Step step;
    while (DecodeStep(image, static_cast<std::uint16_t>(address), step)) {
      code.set(address);
      if (step.target) visit(*step.target);
      if (!GoesOn(step.flow) || !first_time(address + step.length)) break;
      address += step.length;
    }
  }
}

}  // namespace disassembler
