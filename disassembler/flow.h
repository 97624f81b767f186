#pragma once
// Finding the code: the program is followed from its entry points through
// every instruction it can reach.

#include <array>
#include <cstdint>
#include <vector>

#include "common/address_set.h"
#include "common/memory_image.h"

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
  CodeFinder(const common::MemoryImage& image, const common::AddressSet& usable,
             common::AddressSet& code, common::AddressSet& covered, common::AddressSet& routines)
      : image_(image), usable_(usable), code_(code), covered_(covered), routines_(routines) {}

  void Add(std::uint16_t address) {
    if (!seen_[address]) {
      seen_.set(address);
      pending_.push_back(address);
    }
  }

  // The opcodes whose instructions a run lists.
  using Opcodes = std::array<bool, 256>;

  // Follows every address added since the last run. The first byte of each
  // instruction found is marked in `code` (and appended to `listed` where
  // its opcode is one of `wanted`), all its bytes in `covered`, the target
  // of each call and LJMP (where routines start) in `routines`; each jump or
  // branch to another than the next instruction is noted as (target,
  // source). Returns whether the run found an instruction.
  bool Run(const Opcodes& wanted, std::vector<std::uint16_t>& listed);

  // The jumps and branches noted since the last call, as target << 16 |
  // source, in the order they were found; the finder keeps no copy.
  std::vector<std::uint32_t> TakeJumps() { return std::move(jumps_); }
  // The targets of those jumps and branches.
  const common::AddressSet& JumpedTo() const { return jumped_to_; }

 private:
  const common::MemoryImage& image_;
  const common::AddressSet& usable_;
  common::AddressSet& code_;
  common::AddressSet& covered_;
  common::AddressSet& routines_;
  common::AddressSet seen_;  // every address taken, code or not
  std::vector<std::uint16_t> pending_;
  std::vector<std::uint32_t> jumps_;
  common::AddressSet jumped_to_;
};

}  // namespace disassembler
