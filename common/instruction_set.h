#pragma once
// The MCS-51 instruction set as data, read both ways: the assembler tries
// the forms of a mnemonic in order to encode a source line, and the
// disassembler finds the one form behind each opcode (common/opcode_map.h).
//
// Each mnemonic has a list of forms. A form names what its operand
// positions hold, the opcode, the machine cycles and a few flags of the
// encoding. Forms with the same first operand stand together and make one
// row: the assembler takes the row when its first operand is recognised,
// then tries the row's second operands in order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

namespace common::isa {

// What one operand position of a form holds.
enum class Operand : std::uint8_t {
  None,       // nothing: the form has no operand here
  A,          // the accumulator
  ExpectA,    // the accumulator, "syntax" when absent (the form is still taken)
  C,          // the carry flag
  Rn,         // R0 .. R7: the register number is added to the opcode
  AtRi,       // @R0, @R1: the register number is added to the opcode
  Immediate,  // "#" and an expression: one byte
  Direct,     // a direct address, cut to 8 bits: one byte
  DirectBit,  // a bit address where a direct address is read: one byte
  Dptr,       // the word DPTR
  AtDptr,     // the word @DPTR
  AB,         // the word AB, "syntax" when absent
  Data16,     // "#" ("syntax" when absent) and an expression: high and low byte
  JumpBase,   // @A+DPTR of JMP: "@", "A", "+" and the word DPTR
  CodeDptr,   // @A+DPTR of MOVC: "@", "A", "+" and the whole word DPTR
  CodePc,     // @A+PC of MOVC: "@", "A", "+" and the whole word PC
  // Encoders: they read their operand and emit the whole instruction
  // themselves, so they stand only after a first operand that has no byte.
  DirectWhole,  // opcode and a direct address as its whole value
  Bit,          // opcode and a bit address
  NotBit,       // "/", then as Bit; not taken without the "/"
  Relative,     // opcode and the offset to a target, a two-byte instruction
  Absolute,     // 11-bit target in the opcode's top bits and a low byte
  Long,         // opcode and a 16-bit target
};

constexpr bool IsEncoder(Operand o) { return o >= Operand::DirectWhole; }

// The MOVC base words, read as one whole word after "@A+".
constexpr bool IsCodeBase(Operand o) { return o == Operand::CodeDptr || o == Operand::CodePc; }

// The operand as it is read: a bit address in the place of a direct address
// is read as the direct address is.
constexpr Operand ReadAs(Operand o) { return o == Operand::DirectBit ? Operand::Direct : o; }

// The text of an operand that is always written the same way; empty for
// operands that carry a value.
constexpr std::string_view FixedText(Operand o) {
  switch (o) {
    case Operand::A:
    case Operand::ExpectA:
      return "A";
    case Operand::C:
      return "C";
    case Operand::Dptr:
      return "DPTR";
    case Operand::AtDptr:
      return "@DPTR";
    case Operand::AB:
      return "AB";
    case Operand::JumpBase:
    case Operand::CodeDptr:
      return "@A+DPTR";
    case Operand::CodePc:
      return "@A+PC";
    default:
      return {};
  }
}

// The whole word that follows "@A+" in a MOVC base.
constexpr std::string_view CodeBaseWord(Operand o) {
  return o == Operand::CodeDptr ? "DPTR" : o == Operand::CodePc ? "PC" : "";
}

// The bytes an operand adds after the opcode.
constexpr int OperandBytes(Operand o) {
  switch (o) {
    case Operand::Immediate:
    case Operand::Direct:
    case Operand::DirectBit:
    case Operand::DirectWhole:
    case Operand::Bit:
    case Operand::NotBit:
    case Operand::Relative:
    case Operand::Absolute:
      return 1;
    case Operand::Data16:
    case Operand::Long:
      return 2;
    default:
      return 0;
  }
}

// How many opcodes an operand spreads a form over, and the opcode step
// between them: the register of Rn and @Ri, and the address bits 10-8 of an
// 11-bit target (in the opcode's bits 7-5).
constexpr int OpcodeVariants(Operand o) {
  return o == Operand::Rn ? 8 : o == Operand::AtRi ? 2 : o == Operand::Absolute ? 8 : 1;
}
constexpr int OpcodeStep(Operand o) { return o == Operand::Absolute ? 32 : 1; }

// Where the program goes after an instruction.
enum class Flow : std::uint8_t {
  Next,    // on to the next instruction
  Stop,    // nowhere that the bytes tell (RET, RETI, JMP @A+DPTR)
  Jump,    // to its target only
  Branch,  // to its target or on to the next instruction
  Call,    // to its target, and back to the next instruction
};

// One form of an instruction. A first operand other than None is followed
// by a comma.
struct Form {
  Operand first = Operand::None;
  Operand second = Operand::None;
  std::uint8_t opcode = 0;
  std::uint8_t cycles = 1;
  bool immediate_cut = false;       // "#d" byte is its low 8 bits, never "range error"
  bool immediate_required = false;  // no "#": "syntax", and the form is taken with 0
  bool source_first = false;        // the second operand's byte before the first's
  bool then_relative = false;       // a comma and a relative target follow
};

// The bytes of a form: the opcode and its operands' bytes.
constexpr int FormLength(const Form& f) {
  return 1 + OperandBytes(f.first) + OperandBytes(f.second) + (f.then_relative ? 1 : 0);
}

// The operand that spreads the form over several opcodes (None when it has
// one opcode).
constexpr Operand VaryingOperand(const Form& f) {
  return OpcodeVariants(f.first) > 1    ? f.first
         : OpcodeVariants(f.second) > 1 ? f.second
                                        : Operand::None;
}

// The opcodes of ANL C,/bit and ANL C,bit (and of ORL).
struct CarryOpcodes {
  std::uint8_t not_bit;
  std::uint8_t bit;
};

// ADD, ADDC, SUBB, ANL, ORL and XRL share one shape around a base opcode:
// A,Rn base+8, A,@Ri base+6, A,#d base+4, A,dir base+5; the logic
// operations also take C as first operand (ANL, ORL) and a direct address as
// destination: dir,A base+2, dir,#d base+3.
struct ArithmeticShape {
  std::uint8_t base;
  Operand accumulator;         // ExpectA: the only first operand; A: one of several
  bool immediate_cut = false;  // A,#d cut to 8 bits instead of "range error"
  std::optional<CarryOpcodes> carry = std::nullopt;
  bool direct_destination = false;  // dir,A and dir,#d
};

// A fixed-capacity list of forms built at compile time.
struct FormList {
  std::array<Form, 8> forms{};
  std::size_t count = 0;
  constexpr void Add(const Form& f) { forms[count++] = f; }
  constexpr operator std::span<const Form>() const { return {forms.data(), count}; }
};

constexpr FormList ArithmeticForms(const ArithmeticShape& s) {
  FormList list;
  const Operand a = s.accumulator;
  list.Add({.first = a, .second = Operand::Rn, .opcode = std::uint8_t(s.base + 8)});
  list.Add({.first = a, .second = Operand::AtRi, .opcode = std::uint8_t(s.base + 6)});
  list.Add({.first = a,
            .second = Operand::Immediate,
            .opcode = std::uint8_t(s.base + 4),
            .immediate_cut = s.immediate_cut});
  list.Add({.first = a, .second = Operand::DirectWhole, .opcode = std::uint8_t(s.base + 5)});
  if (s.carry) {
    list.Add(
        {.first = Operand::C, .second = Operand::NotBit, .opcode = s.carry->not_bit, .cycles = 2});
    list.Add({.first = Operand::C, .second = Operand::Bit, .opcode = s.carry->bit, .cycles = 2});
  }
  if (s.direct_destination) {
    list.Add({.first = Operand::Direct, .second = Operand::A, .opcode = std::uint8_t(s.base + 2)});
    list.Add({.first = Operand::Direct,
              .second = Operand::Immediate,
              .opcode = std::uint8_t(s.base + 3),
              .cycles = 2});
  }
  return list;
}

// clang-format off
inline constexpr FormList kAdd =
    ArithmeticForms({.base = 0x20, .accumulator = Operand::ExpectA, .immediate_cut = true});
inline constexpr FormList kAddc = ArithmeticForms({.base = 0x30, .accumulator = Operand::ExpectA});
inline constexpr FormList kSubb = ArithmeticForms({.base = 0x90, .accumulator = Operand::ExpectA});
inline constexpr FormList kAnl = ArithmeticForms({.base = 0x50,
                                                  .accumulator = Operand::A,
                                                  .carry = CarryOpcodes{.not_bit = 0xB0, .bit = 0x82},
                                                  .direct_destination = true});
inline constexpr FormList kOrl = ArithmeticForms({.base = 0x40,
                                                  .accumulator = Operand::A,
                                                  .carry = CarryOpcodes{.not_bit = 0xA0, .bit = 0x72},
                                                  .direct_destination = true});
inline constexpr FormList kXrl = ArithmeticForms(
    {.base = 0x60, .accumulator = Operand::A, .direct_destination = true});

// The relative jumps: on a condition (JC, JNC, JZ, JNZ) or always (SJMP),
// with the target counted from the end of the two-byte instruction; and on
// a bit (JB, JBC, JNB), the bit address between opcode and offset.
inline constexpr Form kSjmp[] = {{.second = Operand::Relative, .opcode = 0x80, .cycles = 2}};
inline constexpr Form kJc[] = {{.second = Operand::Relative, .opcode = 0x40, .cycles = 2}};
inline constexpr Form kJnc[] = {{.second = Operand::Relative, .opcode = 0x50, .cycles = 2}};
inline constexpr Form kJz[] = {{.second = Operand::Relative, .opcode = 0x60, .cycles = 2}};
inline constexpr Form kJnz[] = {{.second = Operand::Relative, .opcode = 0x70, .cycles = 2}};
inline constexpr Form kJb[] = {
    {.second = Operand::Bit, .opcode = 0x20, .cycles = 2, .then_relative = true}};
inline constexpr Form kJbc[] = {
    {.second = Operand::Bit, .opcode = 0x10, .cycles = 2, .then_relative = true}};
inline constexpr Form kJnb[] = {
    {.second = Operand::Bit, .opcode = 0x30, .cycles = 2, .then_relative = true}};

// Compare and jump: the immediate is cut to 8 bits in every form.
inline constexpr Form kCjne[] = {
    {.first = Operand::A, .second = Operand::Immediate, .opcode = 0xB4, .cycles = 2,
     .immediate_cut = true, .then_relative = true},
    {.first = Operand::A, .second = Operand::Direct, .opcode = 0xB5, .cycles = 2,
     .then_relative = true},
    {.first = Operand::Rn, .second = Operand::Immediate, .opcode = 0xB8, .cycles = 2,
     .immediate_cut = true, .immediate_required = true, .then_relative = true},
    {.first = Operand::AtRi, .second = Operand::Immediate, .opcode = 0xB6, .cycles = 2,
     .immediate_cut = true, .immediate_required = true, .then_relative = true},
};
inline constexpr Form kDjnz[] = {
    {.first = Operand::Rn, .second = Operand::Relative, .opcode = 0xD8, .cycles = 2},
    {.second = Operand::DirectWhole, .opcode = 0xD5, .cycles = 2, .then_relative = true},
};

inline constexpr Form kAcall[] = {{.second = Operand::Absolute, .opcode = 0x11, .cycles = 2}};
inline constexpr Form kAjmp[] = {{.second = Operand::Absolute, .opcode = 0x01, .cycles = 2}};
inline constexpr Form kLcall[] = {{.second = Operand::Long, .opcode = 0x12, .cycles = 2}};
inline constexpr Form kLjmp[] = {{.second = Operand::Long, .opcode = 0x02, .cycles = 2}};
// JMP takes only @A+DPTR: there is no generic jump.
inline constexpr Form kJmp[] = {{.second = Operand::JumpBase, .opcode = 0x73, .cycles = 2}};

inline constexpr Form kMov[] = {
    {.first = Operand::A, .second = Operand::Rn, .opcode = 0xE8},
    {.first = Operand::A, .second = Operand::Immediate, .opcode = 0x74},
    {.first = Operand::A, .second = Operand::AtRi, .opcode = 0xE6},
    {.first = Operand::A, .second = Operand::DirectWhole, .opcode = 0xE5},
    {.first = Operand::C, .second = Operand::Bit, .opcode = 0xA2},
    {.first = Operand::Rn, .second = Operand::A, .opcode = 0xF8},
    {.first = Operand::Rn, .second = Operand::Immediate, .opcode = 0x78},
    {.first = Operand::Rn, .second = Operand::DirectWhole, .opcode = 0xA8, .cycles = 2},
    {.first = Operand::AtRi, .second = Operand::Immediate, .opcode = 0x76},
    {.first = Operand::AtRi, .second = Operand::A, .opcode = 0xF6},
    {.first = Operand::AtRi, .second = Operand::DirectWhole, .opcode = 0xA6, .cycles = 2},
    {.first = Operand::Dptr, .second = Operand::Data16, .opcode = 0x90, .cycles = 2},
    {.first = Operand::Direct, .second = Operand::Immediate, .opcode = 0x75, .cycles = 2},
    {.first = Operand::Direct, .second = Operand::A, .opcode = 0xF5},
    {.first = Operand::DirectBit, .second = Operand::C, .opcode = 0x92, .cycles = 2},
    {.first = Operand::Direct, .second = Operand::AtRi, .opcode = 0x86, .cycles = 2},
    {.first = Operand::Direct, .second = Operand::Rn, .opcode = 0x88, .cycles = 2},
    {.first = Operand::Direct, .second = Operand::Direct, .opcode = 0x85, .cycles = 2,
     .source_first = true},
};
inline constexpr Form kMovc[] = {
    {.first = Operand::ExpectA, .second = Operand::CodeDptr, .opcode = 0x93, .cycles = 2},
    {.first = Operand::ExpectA, .second = Operand::CodePc, .opcode = 0x83, .cycles = 2},
};
inline constexpr Form kMovx[] = {
    {.first = Operand::A, .second = Operand::AtDptr, .opcode = 0xE0, .cycles = 2},
    {.first = Operand::A, .second = Operand::AtRi, .opcode = 0xE2, .cycles = 2},
    {.first = Operand::AtDptr, .second = Operand::ExpectA, .opcode = 0xF0, .cycles = 2},
    {.first = Operand::AtRi, .second = Operand::ExpectA, .opcode = 0xF2, .cycles = 2},
};
inline constexpr Form kXch[] = {
    {.first = Operand::ExpectA, .second = Operand::Rn, .opcode = 0xC8},
    {.first = Operand::ExpectA, .second = Operand::AtRi, .opcode = 0xC6},
    {.first = Operand::ExpectA, .second = Operand::DirectWhole, .opcode = 0xC5},
};
inline constexpr Form kXchd[] = {{.first = Operand::ExpectA, .second = Operand::AtRi, .opcode = 0xD6}};

inline constexpr Form kInc[] = {
    {.second = Operand::Rn, .opcode = 0x08},
    {.second = Operand::AtRi, .opcode = 0x06},
    {.second = Operand::A, .opcode = 0x04},
    {.second = Operand::Dptr, .opcode = 0xA3, .cycles = 2},
    {.second = Operand::DirectWhole, .opcode = 0x05},
};
inline constexpr Form kDec[] = {
    {.second = Operand::Rn, .opcode = 0x18},
    {.second = Operand::AtRi, .opcode = 0x16},
    {.second = Operand::A, .opcode = 0x14},
    {.second = Operand::DirectWhole, .opcode = 0x15},
};
inline constexpr Form kClr[] = {
    {.second = Operand::A, .opcode = 0xE4},
    {.second = Operand::C, .opcode = 0xC3},
    {.second = Operand::Bit, .opcode = 0xC2},
};
inline constexpr Form kCpl[] = {
    {.second = Operand::A, .opcode = 0xF4},
    {.second = Operand::C, .opcode = 0xB3},
    {.second = Operand::Bit, .opcode = 0xB2},
};
inline constexpr Form kSetb[] = {
    {.second = Operand::C, .opcode = 0xD3},
    {.second = Operand::Bit, .opcode = 0xD2},
};
inline constexpr Form kPush[] = {{.second = Operand::DirectWhole, .opcode = 0xC0, .cycles = 2}};
inline constexpr Form kPop[] = {{.second = Operand::DirectWhole, .opcode = 0xD0, .cycles = 2}};

inline constexpr Form kDa[] = {{.second = Operand::ExpectA, .opcode = 0xD4}};
inline constexpr Form kRl[] = {{.second = Operand::ExpectA, .opcode = 0x23}};
inline constexpr Form kRlc[] = {{.second = Operand::ExpectA, .opcode = 0x33}};
inline constexpr Form kRr[] = {{.second = Operand::ExpectA, .opcode = 0x03}};
inline constexpr Form kRrc[] = {{.second = Operand::ExpectA, .opcode = 0x13}};
inline constexpr Form kSwap[] = {{.second = Operand::ExpectA, .opcode = 0xC4}};
inline constexpr Form kDiv[] = {{.second = Operand::AB, .opcode = 0x84, .cycles = 4}};
inline constexpr Form kMul[] = {{.second = Operand::AB, .opcode = 0xA4, .cycles = 4}};
inline constexpr Form kNop[] = {{.opcode = 0x00}};
inline constexpr Form kRet[] = {{.opcode = 0x22, .cycles = 2}};
inline constexpr Form kReti[] = {{.opcode = 0x32, .cycles = 2}};
// clang-format on

struct Instruction {
  std::string_view mnemonic;
  std::span<const Form> forms;
  std::uint8_t cycles_before_operands = 0;  // 0: set when a form is chosen
  Flow flow = Flow::Next;
};

// The instruction set, in the order of the mnemonics' handler numbers.
inline constexpr Instruction kInstructionSet[] = {
    {.mnemonic = "ACALL", .forms = kAcall, .flow = Flow::Call},
    {.mnemonic = "ADD", .forms = kAdd},
    {.mnemonic = "ADDC", .forms = kAddc},
    {.mnemonic = "AJMP", .forms = kAjmp, .flow = Flow::Jump},
    {.mnemonic = "ANL", .forms = kAnl},
    {.mnemonic = "CJNE", .forms = kCjne, .cycles_before_operands = 2, .flow = Flow::Branch},
    {.mnemonic = "CLR", .forms = kClr, .cycles_before_operands = 1},
    {.mnemonic = "CPL", .forms = kCpl},
    {.mnemonic = "DA", .forms = kDa},
    {.mnemonic = "DEC", .forms = kDec},
    {.mnemonic = "DIV", .forms = kDiv},
    {.mnemonic = "DJNZ", .forms = kDjnz, .flow = Flow::Branch},
    {.mnemonic = "INC", .forms = kInc},
    {.mnemonic = "JB", .forms = kJb, .flow = Flow::Branch},
    {.mnemonic = "JBC", .forms = kJbc, .flow = Flow::Branch},
    {.mnemonic = "JC", .forms = kJc, .flow = Flow::Branch},
    {.mnemonic = "JMP", .forms = kJmp, .flow = Flow::Stop},
    {.mnemonic = "JNB", .forms = kJnb, .flow = Flow::Branch},
    {.mnemonic = "JNC", .forms = kJnc, .flow = Flow::Branch},
    {.mnemonic = "JNZ", .forms = kJnz, .flow = Flow::Branch},
    {.mnemonic = "JZ", .forms = kJz, .flow = Flow::Branch},
    {.mnemonic = "LCALL", .forms = kLcall, .flow = Flow::Call},
    {.mnemonic = "LJMP", .forms = kLjmp, .flow = Flow::Jump},
    {.mnemonic = "MOV", .forms = kMov},
    {.mnemonic = "MOVC", .forms = kMovc},
    {.mnemonic = "MOVX", .forms = kMovx},
    {.mnemonic = "MUL", .forms = kMul},
    {.mnemonic = "NOP", .forms = kNop},
    {.mnemonic = "ORL", .forms = kOrl},
    {.mnemonic = "POP", .forms = kPop},
    {.mnemonic = "PUSH", .forms = kPush},
    {.mnemonic = "RET", .forms = kRet, .flow = Flow::Stop},
    {.mnemonic = "RETI", .forms = kReti, .flow = Flow::Stop},
    {.mnemonic = "RL", .forms = kRl},
    {.mnemonic = "RLC", .forms = kRlc},
    {.mnemonic = "RR", .forms = kRr},
    {.mnemonic = "RRC", .forms = kRrc},
    {.mnemonic = "SETB", .forms = kSetb, .cycles_before_operands = 1},
    {.mnemonic = "SJMP", .forms = kSjmp, .flow = Flow::Jump},
    {.mnemonic = "SUBB", .forms = kSubb, .cycles_before_operands = 1},
    {.mnemonic = "SWAP", .forms = kSwap},
    {.mnemonic = "XCH", .forms = kXch, .cycles_before_operands = 1},
    {.mnemonic = "XCHD", .forms = kXchd, .cycles_before_operands = 1},
    {.mnemonic = "XRL", .forms = kXrl},
};
inline constexpr std::size_t kInstructionCount = std::size(kInstructionSet);

// A form has a target exactly when its instruction goes somewhere other
// than on: every jump, branch and call names its target, and no other
// instruction does.
constexpr bool HasTarget(const Form& f) {
  return f.then_relative || f.second == Operand::Relative || f.second == Operand::Absolute ||
         f.second == Operand::Long;
}
constexpr bool FlowMatchesTargets() {
  for (const Instruction& ins : kInstructionSet) {
    const bool targets =
        ins.flow == Flow::Jump || ins.flow == Flow::Branch || ins.flow == Flow::Call;
    for (const Form& f : ins.forms) {
      if (HasTarget(f) != targets) return false;
    }
  }
  return true;
}
static_assert(FlowMatchesTargets());

}  // namespace common::isa
