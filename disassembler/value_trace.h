#pragma once
// Following values through the registers along a short path of code, to
// tell where an indirect jump goes and what a MOVC reads: the forms that
// compilers and programmers use for jump tables (a table of jumps reached by
// JMP @A+DPTR, the target's low and high bytes read from two tables and
// jumped to, or pushed and returned to), code pointers (a constant in DPTR
// jumped or called through, directly or through a short helper) and tables
// in the code memory.
//
// Every register and internal RAM byte starts as a symbol of its own, the
// value it had where the path begins; a value is a constant, a multiple of a
// symbol plus a constant (the index into a table), a byte read from a table
// at such an index, or the high byte of a table's address plus such an
// index. A carry that tells whether an index is below a bound (CJNE A,#n or
// ADD A,#k, then JC or JNC on the way) bounds the index: that is the length
// of the table.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/memory_image.h"

namespace disassembler {

// How an immediate operand is part of an address it is written as.
enum class AddressPart : std::uint8_t {
  kWhole,   // MOV DPTR,#addr
  kLow,     // the low byte of the address
  kHigh,    // the high byte
  kFromPc,  // the distance of the address from the instruction (MOVC A,@A+PC)
};

// An instruction whose immediate operand is (a part of) an address.
struct AddressUse {
  std::uint16_t instruction;
  AddressPart part;
  std::uint16_t target;
  // kFromPc: the immediate is target - (instruction's address) - distance.
  std::uint8_t distance = 0;
};

struct Outcome {
  enum class Kind : std::uint8_t {
    kNone,
    kEntry,       // code at `address`
    kJumps,       // a table of jump instructions from `address`, `stride` bytes apart
    kSplitTable,  // the targets' low bytes at `address`, their high bytes at `second`
    kWordTable,   // 16-bit targets at `address`, low byte first unless `high_first`
    kData,        // the code memory is read from `address` on (a table or text)
  };
  Kind kind = Kind::kNone;
  std::uint16_t address = 0;
  std::uint16_t second = 0;
  std::uint8_t stride = 0;
  bool high_first = false;
  // The number of entries, where a bound check on the path tells it.
  std::optional<std::uint16_t> count;
  // The immediates that gave the addresses.
  std::vector<AddressUse> uses;
};

// Traces the values along a path, the addresses of instructions that follow
// one another in execution (each the one the previous leads to), and tells
// what its last instruction does: where JMP @A+DPTR, or a RET after pushes,
// goes, and where MOVC reads. A call on the path whose target is the next
// address on it is followed into (a helper that jumps through DPTR); any
// other call leaves every register unknown. One tracer serves many paths of
// one image, with the trace's tables made once.
class PathTracer {
 public:
  explicit PathTracer(const common::MemoryImage& image);
  ~PathTracer();
  PathTracer(const PathTracer&) = delete;
  PathTracer& operator=(const PathTracer&) = delete;

  Outcome Trace(std::span<const std::uint16_t> path);

 private:
  class Tracer;
  const common::MemoryImage& image_;
  std::unique_ptr<Tracer> tracer_;
};

}  // namespace disassembler
