#pragma once
// The object bytes of the current line, and where the bytes of pass 2 go.

#include <algorithm>
#include <array>
#include <cstdint>

#include "assembler/expressions.h"
#include "assembler/line_context.h"

namespace assembler {

inline constexpr std::size_t kObjectBufferSize = 200;

// The current line's address, its object bytes, what DS reserves and the
// instruction's machine cycles.
struct ObjectCode {
  ExprValue LocationCounter{0, true};
  std::array<std::uint8_t, kObjectBufferSize> ObjectBuffer{};
  std::uint32_t ObjectCount = 0;
  std::uint16_t ReserveCount = 0;
  int LineCycles = -1;
};

// What the handlers of the operation words work on, and the encoders they
// call: the expressions' context and the object code, whose location
// counter is the line's address that the expressions read.
struct StatementContext : ExprContext {
  ObjectCode code;

  StatementContext() { location = &code.LocationCounter; }
  StatementContext(const StatementContext&) = delete;
  StatementContext& operator=(const StatementContext&) = delete;
};

// The two errors of EmitByte, out of its way.
[[gnu::cold]] void ReportBufferOverflow(LineContext& line);
[[gnu::cold]] void ReportRangeError(LineContext& line);

// Appends the low byte of a value to ObjectBuffer: "range error" when its
// high byte is neither 00H nor FFH, "internal buffer overflow" (and nothing
// stored) past the buffer's end. Inline: every byte of the code passes here.
inline void EmitByte(LineContext& line, ObjectCode& code, std::uint16_t value) {
  ++code.ObjectCount;
  if (code.ObjectCount > kObjectBufferSize) {
    ReportBufferOverflow(line);
    return;
  }
  const auto high = static_cast<std::uint8_t>(value >> 8);
  if (high != 0x00 && high != 0xFF) ReportRangeError(line);
  code.ObjectBuffer[code.ObjectCount - 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// The object bytes of the line that stand in ObjectBuffer: a line may count
// more than the buffer holds (its further bytes only move the location).
inline std::uint32_t StoredObjectCount(const ObjectCode& code) {
  return std::min<std::uint32_t>(code.ObjectCount, kObjectBufferSize);
}

// Where the object code of pass 2 goes, line by line: the hex writer, the
// listing, a test's memory. AssembleLine hands on each line's stored bytes
// with their addresses, then the line itself.
class ObjectSink {
 public:
  virtual ~ObjectSink() = default;
  // One byte at its address, in the order the line emitted them.
  virtual void PutByte(std::uint8_t value, std::uint16_t address) = 0;
  // The line whose bytes were put (it may have none) is complete; `address`
  // is where it began, before an ORG on it took effect.
  virtual void EndLine(const LineContext& line, const ObjectCode& code, std::uint16_t address) = 0;
};

}  // namespace assembler
