#pragma once
// Finding the code: the program is followed from its entry points through
// every instruction it can reach.

#include <cstdint>
#include <span>
#include <vector>

#include "disassembler/image.h"

namespace disassembler {

// The interrupt vectors of the standard 8051.
inline constexpr std::uint16_t kInterruptVectors[] = {0x0003, 0x000B, 0x0013, 0x001B, 0x0023};

// Where code is followed from: 0000, each interrupt vector whose first
// instruction is a jump, and then the given addresses. Addresses the image
// holds no byte at are left out, and none comes twice.
std::vector<std::uint16_t> EntryPoints(const Image& image, std::span<const std::uint16_t> given);

// Marks in `code` the first byte of every instruction reached from the
// entry points. The flow goes on after every instruction, to both ways of a
// conditional jump, into and past a call, and ends at RET, RETI, LJMP, AJMP,
// SJMP (after following their target) and JMP @A+DPTR; it also ends where
// there is no instruction (the undefined opcode A5, an instruction cut off
// by a gap or by the end of the address space, a byte the image lacks).
void FollowCode(const Image& image, std::span<const std::uint16_t> entries, AddressSet& code);

}  // namespace disassembler
