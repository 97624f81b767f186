#include "disassembler/flow.h"

#include "common/instruction_set.h"
#include "disassembler/decoder.h"
#include "disassembler/opcodes.h"

namespace disassembler {

using common::isa::Flow;

namespace {

// Whether the flow goes on to the instruction after this one.
bool GoesOn(Flow flow) { return flow == Flow::Next || flow == Flow::Branch || flow == Flow::Call; }

}  // namespace

// The flow's loop is the first pass over the whole code: the decoder is
// folded into it (flatten).
[[gnu::flatten]] bool CodeFinder::Run(const Opcodes& wanted, std::vector<std::uint16_t>& listed) {
  bool any = false;
  // The list holds the addresses still to be followed: the entry points and
  // the targets of jumps, branches and calls.
  while (!pending_.empty()) {
    std::uint32_t address = pending_.back();
    pending_.pop_back();
    // Along the instructions that follow one another, up to one that does
    // not go on or to one taken before.
    Step step;
    while (DecodeStep(image_, usable_, static_cast<std::uint16_t>(address), step)) {
      code_.set(address);
      covered_.SetFew(address, step.length);
      any = true;
      if (wanted[image_.Bytes[address]]) listed.push_back(static_cast<std::uint16_t>(address));
      if (step.target) {
        if (step.flow == Flow::Call) {
          routines_.set(*step.target);
        } else {
          if (image_.Bytes[address] == kLjmp) routines_.set(*step.target);
          // A branch to the next instruction is the same way into it as
          // going on.
          if (step.flow != Flow::Branch || *step.target != address + step.length) {
            jumps_.push_back(std::uint32_t{*step.target} << 16 | address);
            jumped_to_.set(*step.target);
          }
        }
        Add(*step.target);
      }
      const std::uint32_t next = address + step.length;
      if (!GoesOn(step.flow) || next >= common::kAddressSpace || seen_[next]) break;
      seen_.set(next);
      address = next;
    }
  }
  return any;
}

}  // namespace disassembler
