#pragma once
// The object bytes of the current line.

#include <algorithm>
#include <cstdint>

#include "assembler/assembler_state.h"

namespace assembler {

// Appends the low byte of a value to ObjectBuffer: "range error" when its
// high byte is neither 00H nor FFH, "internal buffer overflow" (and nothing
// stored) past the buffer's end.
void EmitByte(Assembler& as, std::uint16_t value);

// The object bytes of the line that stand in ObjectBuffer: a line may count
// more than the buffer holds (its further bytes only move the location).
inline std::uint32_t StoredObjectCount(const ObjectCode& code) {
  return std::min<std::uint32_t>(code.ObjectCount, kObjectBufferSize);
}

}  // namespace assembler
