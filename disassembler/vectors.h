#pragma once
// The interrupt vectors: which of them hold code. A vector is taken only
// where the code found from the reset enables interrupts, where its bytes
// are not already code, a table or data that the code reads, and where they
// hold what a vector holds: a jump, RETI, or a short handler in place.

#include <cstdint>
#include <vector>

#include "common/address_set.h"
#include "common/memory_image.h"
#include "disassembler/findings.h"

namespace disassembler {

// The interrupt vectors of the standard 8051, from the start of its vector
// table (the reset).
inline constexpr std::uint16_t kInterruptVectors[] = {0x0003, 0x000B, 0x0013, 0x001B, 0x0023};

// Whether the code (the first bytes of its instructions) enables
// interrupts: SETB EA, or any write to IE.
bool EnablesInterrupts(const common::MemoryImage& image, const common::AddressSet& code);

// Whether the bytes at `vector` are what a vector holds (above), and none
// of them code or data found before.
bool HoldsVector(const common::MemoryImage& image, const Findings& findings, std::uint16_t vector);

}  // namespace disassembler
