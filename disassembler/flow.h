#pragma once
// Finding the code: the program is followed from its entry points through
// every instruction it can reach.

#include <cstdint>
#include <span>
#include <vector>

#include "disassembler/image.h"

namespace disassembler {

// Follows the code of an image from the addresses added to it, run after
// run: the analysis adds the entries that each run's code reveals (jump
// tables, code pointers, vectors) and runs the finder again, which takes
// every address only once. The flow goes on after every instruction, to
// both ways of a conditional jump, into and past a call, and ends at RET,
// RETI, LJMP, AJMP, SJMP (after following their target) and JMP @A+DPTR; it
// also ends where there is no instruction (the undefined opcode A5, an
// instruction cut off by a gap or by the end of the address space, a byte
// the image lacks, or one of `usable`'s gaps: bytes known to be data).
class CodeFinder {
 public:
  CodeFinder(const Image& image, const AddressSet& usable, AddressSet& code, AddressSet& covered,
             AddressSet& routines)
      : image_(image), usable_(usable), code_(code), covered_(covered), routines_(routines) {}

  void Add(std::uint16_t address) {
    if (!seen_[address]) {
      seen_.set(address);
      pending_.push_back(address);
    }
  }

  // Follows every address added since the last run. The first byte of each
  // instruction found is marked in `code` and appended to `found`, all its
  // bytes in `covered`, the target of each call and LJMP (where routines
  // start) in `routines`; each jump or branch is noted as (target, source).
  void Run(std::vector<std::uint16_t>& found);

  // The jumps and branches (not calls) of the code found so far, as
  // target << 16 | source, in the order they were found.
  const std::vector<std::uint32_t>& Jumps() const { return jumps_; }

 private:
  const Image& image_;
  const AddressSet& usable_;
  AddressSet& code_;
  AddressSet& covered_;
  AddressSet& routines_;
  AddressSet seen_;  // every address taken, code or not
  std::vector<std::uint16_t> pending_;
  std::vector<std::uint32_t> jumps_;
};

// Marks in `code` the first byte of every instruction reached from the
// entry points, with nothing known to be data: one run of a CodeFinder.
void FollowCode(const Image& image, std::span<const std::uint16_t> entries, AddressSet& code);

}  // namespace disassembler
