#pragma once
// Assembly of one source line: label, operation word, end-of-line test,
// object bytes and the one error reporter of the assembler.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "assembler/assembler_state.h"

namespace assembler {

void AssembleLine(Assembler& as);
void EmitByte(Assembler& as, std::uint16_t value);
// The object bytes of the line that stand in ObjectBuffer: a line may count
// more than the buffer holds (its further bytes only move the location).
inline std::uint32_t StoredObjectCount(const Assembler& as) {
  return std::min<std::uint32_t>(as.ObjectCount, kObjectBufferSize);
}
void ReportError(Assembler& as, int level, std::string_view message);
void SyntaxError(Assembler& as);

}  // namespace assembler
