#pragma once
// The opcodes, registers and bits that qdis's analysis looks for by value
// (jumps and calls, the reads of the code memory, the return addresses a
// program pushes, the enabling of interrupts), each named once. Every name
// is checked at build time against the tables it comes from: an opcode
// against the instruction set's opcode map (mnemonic and operands), a
// register or a bit against the SFR names.

#include <cstdint>
#include <string_view>

#include "common/opcode_map.h"
#include "common/sfr_names.h"

namespace disassembler {

namespace opcode_check {

using common::isa::Operand;

// Whether `opcode` encodes `mnemonic` with the operands `first`, `second`.
constexpr bool Encodes(std::uint8_t opcode, std::string_view mnemonic, Operand first,
                       Operand second) {
  const common::isa::OpcodeEntry& e = common::isa::kOpcodeMap[opcode];
  return e.Defined() && e.Of().mnemonic == mnemonic && e.FormOf().first == first &&
         e.FormOf().second == second;
}

// Whether `address` is the register, or the bit, of that name.
constexpr bool IsRegister(std::uint8_t address, std::string_view name) {
  for (const common::sfr::Name& n : common::sfr::kRegisters) {
    if (n.name == name) return n.address == address;
  }
  return false;
}
constexpr bool IsBit(std::uint8_t address, std::string_view name) {
  for (const common::sfr::Name& n : common::sfr::kBits) {
    if (n.name == name) return n.address == address;
  }
  return false;
}

}  // namespace opcode_check

// Jumps, calls and returns.
inline constexpr std::uint8_t kLjmp = 0x02;
inline constexpr std::uint8_t kLcall = 0x12;
inline constexpr std::uint8_t kSjmp = 0x80;
inline constexpr std::uint8_t kJmpAtDptr = 0x73;  // JMP @A+DPTR
inline constexpr std::uint8_t kJbc = 0x10;
inline constexpr std::uint8_t kRet = 0x22;
inline constexpr std::uint8_t kReti = 0x32;
// The stack.
inline constexpr std::uint8_t kPush = 0xC0;
inline constexpr std::uint8_t kPop = 0xD0;
// DPTR and the memories it reads.
inline constexpr std::uint8_t kMovDptr = 0x90;       // MOV DPTR,#data16
inline constexpr std::uint8_t kMovcDptr = 0x93;      // MOVC A,@A+DPTR
inline constexpr std::uint8_t kMovcPc = 0x83;        // MOVC A,@A+PC
inline constexpr std::uint8_t kMovxFromDptr = 0xE0;  // MOVX A,@DPTR
inline constexpr std::uint8_t kMovxToDptr = 0xF0;    // MOVX @DPTR,A
// Moves and bit operations.
inline constexpr std::uint8_t kMovDirectImmediate = 0x75;  // MOV direct,#data
inline constexpr std::uint8_t kMovDirectDirect = 0x85;     // MOV direct,direct
inline constexpr std::uint8_t kXch = 0xC5;                 // XCH A,direct
inline constexpr std::uint8_t kSetbBit = 0xD2;             // SETB bit
inline constexpr std::uint8_t kCplBit = 0xB2;              // CPL bit
inline constexpr std::uint8_t kMovBitC = 0x92;             // MOV bit,C

// Registers and bits.
inline constexpr std::uint8_t kDpl = 0x82;
inline constexpr std::uint8_t kDph = 0x83;
inline constexpr std::uint8_t kAcc = 0xE0;
inline constexpr std::uint8_t kB = 0xF0;
inline constexpr std::uint8_t kIe = 0xA8;
inline constexpr std::uint8_t kCyBit = 0xD7;
inline constexpr std::uint8_t kEa = 0xAF;

namespace opcode_check {

static_assert(Encodes(kLjmp, "LJMP", Operand::None, Operand::Long));
static_assert(Encodes(kLcall, "LCALL", Operand::None, Operand::Long));
static_assert(Encodes(kSjmp, "SJMP", Operand::None, Operand::Relative));
static_assert(Encodes(kJmpAtDptr, "JMP", Operand::None, Operand::JumpBase));
static_assert(Encodes(kJbc, "JBC", Operand::None, Operand::Bit));
static_assert(Encodes(kRet, "RET", Operand::None, Operand::None));
static_assert(Encodes(kReti, "RETI", Operand::None, Operand::None));
static_assert(Encodes(kPush, "PUSH", Operand::None, Operand::DirectWhole));
static_assert(Encodes(kPop, "POP", Operand::None, Operand::DirectWhole));
static_assert(Encodes(kMovDptr, "MOV", Operand::Dptr, Operand::Data16));
static_assert(Encodes(kMovcDptr, "MOVC", Operand::ExpectA, Operand::CodeDptr));
static_assert(Encodes(kMovcPc, "MOVC", Operand::ExpectA, Operand::CodePc));
static_assert(Encodes(kMovxFromDptr, "MOVX", Operand::A, Operand::AtDptr));
static_assert(Encodes(kMovxToDptr, "MOVX", Operand::AtDptr, Operand::ExpectA));
static_assert(Encodes(kMovDirectImmediate, "MOV", Operand::Direct, Operand::Immediate));
static_assert(Encodes(kMovDirectDirect, "MOV", Operand::Direct, Operand::Direct));
static_assert(Encodes(kXch, "XCH", Operand::ExpectA, Operand::DirectWhole));
static_assert(Encodes(kSetbBit, "SETB", Operand::None, Operand::Bit));
static_assert(Encodes(kCplBit, "CPL", Operand::None, Operand::Bit));
static_assert(Encodes(kMovBitC, "MOV", Operand::DirectBit, Operand::C));

static_assert(IsRegister(kDpl, "DPL") && IsRegister(kDph, "DPH"));
static_assert(IsRegister(kAcc, "ACC") && IsRegister(kB, "B") && IsRegister(kIe, "IE"));
static_assert(IsBit(kCyBit, "CY") && IsBit(kEa, "EA"));

}  // namespace opcode_check

}  // namespace disassembler
