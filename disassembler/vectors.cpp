#include "disassembler/vectors.h"

#include <array>

#include "common/opcode_map.h"
#include "disassembler/decoder.h"
#include "disassembler/opcodes.h"

namespace disassembler {
namespace {

using common::isa::Flow;
using common::isa::Operand;

// A handler in place is at most this many instructions long, up to its RETI.
constexpr int kLongestHandler = 48;
// The room of one vector: the next one is 8 bytes on.
constexpr std::uint16_t kVectorRoom = 8;
// How far back from a vector the start of data that the code reads is looked for.
constexpr std::uint16_t kDataReach = 256;

// The opcodes whose first operand, as written, is a direct address.
constexpr std::array<bool, 256> BuildDirectFirst() {
  std::array<bool, 256> direct{};
  for (int op = 0; op < 256; ++op) {
    const common::isa::OpcodeEntry& e = common::isa::kOpcodeMap[op];
    if (!e.Defined()) continue;
    const common::isa::Form& f = e.FormOf();
    const Operand first = f.first != Operand::None ? f.first : f.second;
    direct[op] = first == Operand::Direct || first == Operand::DirectWhole;
  }
  return direct;
}

constexpr std::array<bool, 256> kDirectFirst = BuildDirectFirst();

// Whether the instruction at `address` changes IE or EA: SETB, CPL or
// MOV bit,C of EA, or any instruction whose first operand (its first
// operand byte, the second one of MOV direct,direct) is IE, PUSH IE aside,
// and XCH A,IE.
bool WritesIe(const common::MemoryImage& image, std::size_t address) {
  const std::uint8_t opcode = image.Bytes[address];
  const std::uint8_t operand = image.Bytes[(address + 1) & 0xFFFF];
  switch (opcode) {
    case kSetbBit:
    case kCplBit:
    case kMovBitC:
      return operand == kEa;
    case kMovDirectDirect:
      return image.Bytes[(address + 2) & 0xFFFF] == kIe;
    case kPush:
      return false;
    case kXch:
      return operand == kIe;
    default:
      return kDirectFirst[opcode] && operand == kIe;
  }
}

// Whether `vector` lies in data that the code reads from an address before
// it, with no code between.
bool InReadData(const Findings& f, std::uint16_t vector) {
  for (std::uint32_t back = 0; back < kDataReach && back <= vector; ++back) {
    const std::uint16_t a = static_cast<std::uint16_t>(vector - back);
    if (f.Covered[a]) return false;
    if (f.DataRefs[a]) return true;
  }
  return false;
}

}  // namespace

bool EnablesInterrupts(const common::MemoryImage& image, const common::AddressSet& code) {
  bool enables = false;
  code.ForEach([&](std::size_t a) { enables = enables || WritesIe(image, a); });
  return enables;
}

bool HoldsVector(const common::MemoryImage& image, const Findings& f, std::uint16_t vector) {
  if (!f.Usable[vector] || f.Covered[vector] || f.Data[vector] || InReadData(f, vector)) {
    return false;
  }
  std::uint32_t a = vector;
  for (int n = 0; n < kLongestHandler && a < common::kAddressSpace; ++n) {
    if (f.Covered[a] || f.Data[a]) return false;
    Step step;
    if (!DecodeStep(image, f.Usable, static_cast<std::uint16_t>(a), step)) return false;
    const std::uint8_t opcode = image.Bytes[a];
    if (opcode == kReti) return true;
    if (step.flow == Flow::Jump) {
      // A jump at the vector, or a few instructions and a jump within its room.
      return a == vector || a + step.length <= vector + std::uint32_t{kVectorRoom};
    }
    if (step.flow == Flow::Stop) return false;  // RET, JMP @A+DPTR
    // The filling of an unprogrammed or empty vector is no handler.
    if (opcode == 0xFF || opcode == 0x00) return false;
    a += step.length;
  }
  return false;
}

}  // namespace disassembler
