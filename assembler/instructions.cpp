#include "assembler/instructions.h"

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "assembler/expressions.h"
#include "assembler/line_assembly.h"
#include "assembler/operands.h"
#include "assembler/scanner.h"

namespace assembler {
namespace {

// What one operand position of a form reads.
enum class Operand : std::uint8_t {
  None,       // nothing: the form has no operand here
  A,          // the accumulator
  ExpectA,    // the accumulator, "syntax" when absent (the form is still taken)
  C,          // the carry flag
  Rn,         // R0 .. R7: the register number is added to the opcode
  AtRi,       // @R0, @R1: the register number is added to the opcode
  Immediate,  // "#" and an expression: one byte
  Direct,     // a direct or bit address, cut to 8 bits: one byte
  Dptr,       // the word DPTR
  AtDptr,     // the word @DPTR
  AB,         // the word AB, "syntax" when absent
  Data16,     // "#" ("syntax" when absent) and an expression: high and low byte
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
constexpr bool HasByte(Operand o) {
  return o == Operand::Immediate || o == Operand::Direct || o == Operand::Data16;
}

// One form of an instruction. A first operand other than None is followed
// by a comma. Forms with the same first operand stand together and make one
// row: the row is taken when its first operand is recognised, then its
// second operands are tried in order.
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
  Operand accumulator;              // ExpectA: the only first operand; A: one of several
  bool immediate_cut = false;       // A,#d cut to 8 bits instead of "range error"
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
  list.Add({.first = a, .second = Operand::Immediate, .opcode = std::uint8_t(s.base + 4),
            .immediate_cut = s.immediate_cut});
  list.Add({.first = a, .second = Operand::DirectWhole, .opcode = std::uint8_t(s.base + 5)});
  if (s.carry) {
    list.Add({.first = Operand::C, .second = Operand::NotBit, .opcode = s.carry->not_bit,
              .cycles = 2});
    list.Add({.first = Operand::C, .second = Operand::Bit, .opcode = s.carry->bit, .cycles = 2});
  }
  if (s.direct_destination) {
    list.Add({.first = Operand::Direct, .second = Operand::A, .opcode = std::uint8_t(s.base + 2)});
    list.Add({.first = Operand::Direct, .second = Operand::Immediate,
              .opcode = std::uint8_t(s.base + 3), .cycles = 2});
  }
  return list;
}

constexpr FormList kAdd =
    ArithmeticForms({.base = 0x20, .accumulator = Operand::ExpectA, .immediate_cut = true});
constexpr FormList kAddc = ArithmeticForms({.base = 0x30, .accumulator = Operand::ExpectA});
constexpr FormList kSubb = ArithmeticForms({.base = 0x90, .accumulator = Operand::ExpectA});
constexpr FormList kAnl = ArithmeticForms({.base = 0x50,
                                           .accumulator = Operand::A,
                                           .carry = CarryOpcodes{.not_bit = 0xB0, .bit = 0x82},
                                           .direct_destination = true});
constexpr FormList kOrl = ArithmeticForms({.base = 0x40,
                                           .accumulator = Operand::A,
                                           .carry = CarryOpcodes{.not_bit = 0xA0, .bit = 0x72},
                                           .direct_destination = true});
constexpr FormList kXrl = ArithmeticForms(
    {.base = 0x60, .accumulator = Operand::A, .direct_destination = true});

// The relative jumps: on a condition (JC, JNC, JZ, JNZ) or always (SJMP),
// with the target counted from the end of the two-byte instruction; and on
// a bit (JB, JBC, JNB), the bit address between opcode and offset.
constexpr Form kSjmp[] = {{.second = Operand::Relative, .opcode = 0x80, .cycles = 2}};
constexpr Form kJc[] = {{.second = Operand::Relative, .opcode = 0x40, .cycles = 2}};
constexpr Form kJnc[] = {{.second = Operand::Relative, .opcode = 0x50, .cycles = 2}};
constexpr Form kJz[] = {{.second = Operand::Relative, .opcode = 0x60, .cycles = 2}};
constexpr Form kJnz[] = {{.second = Operand::Relative, .opcode = 0x70, .cycles = 2}};
constexpr Form kJb[] = {
    {.second = Operand::Bit, .opcode = 0x20, .cycles = 2, .then_relative = true}};
constexpr Form kJbc[] = {
    {.second = Operand::Bit, .opcode = 0x10, .cycles = 2, .then_relative = true}};
constexpr Form kJnb[] = {
    {.second = Operand::Bit, .opcode = 0x30, .cycles = 2, .then_relative = true}};

// Compare and jump: the immediate is cut to 8 bits in every form.
constexpr Form kCjne[] = {
    {.first = Operand::A, .second = Operand::Immediate, .opcode = 0xB4, .cycles = 2,
     .immediate_cut = true, .then_relative = true},
    {.first = Operand::A, .second = Operand::Direct, .opcode = 0xB5, .cycles = 2,
     .then_relative = true},
    {.first = Operand::Rn, .second = Operand::Immediate, .opcode = 0xB8, .cycles = 2,
     .immediate_cut = true, .immediate_required = true, .then_relative = true},
    {.first = Operand::AtRi, .second = Operand::Immediate, .opcode = 0xB6, .cycles = 2,
     .immediate_cut = true, .immediate_required = true, .then_relative = true},
};
constexpr Form kDjnz[] = {
    {.first = Operand::Rn, .second = Operand::Relative, .opcode = 0xD8, .cycles = 2},
    {.second = Operand::DirectWhole, .opcode = 0xD5, .cycles = 2, .then_relative = true},
};

constexpr Form kAcall[] = {{.second = Operand::Absolute, .opcode = 0x11, .cycles = 2}};
constexpr Form kAjmp[] = {{.second = Operand::Absolute, .opcode = 0x01, .cycles = 2}};
constexpr Form kLcall[] = {{.second = Operand::Long, .opcode = 0x12, .cycles = 2}};
constexpr Form kLjmp[] = {{.second = Operand::Long, .opcode = 0x02, .cycles = 2}};

constexpr Form kMov[] = {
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
    // The destination is then a bit address.
    {.first = Operand::Direct, .second = Operand::C, .opcode = 0x92, .cycles = 2},
    {.first = Operand::Direct, .second = Operand::AtRi, .opcode = 0x86, .cycles = 2},
    {.first = Operand::Direct, .second = Operand::Rn, .opcode = 0x88, .cycles = 2},
    {.first = Operand::Direct, .second = Operand::Direct, .opcode = 0x85, .cycles = 2,
     .source_first = true},
};
constexpr Form kMovx[] = {
    {.first = Operand::A, .second = Operand::AtDptr, .opcode = 0xE0, .cycles = 2},
    {.first = Operand::A, .second = Operand::AtRi, .opcode = 0xE2, .cycles = 2},
    {.first = Operand::AtDptr, .second = Operand::ExpectA, .opcode = 0xF0, .cycles = 2},
    {.first = Operand::AtRi, .second = Operand::ExpectA, .opcode = 0xF2, .cycles = 2},
};
constexpr Form kXch[] = {
    {.first = Operand::ExpectA, .second = Operand::Rn, .opcode = 0xC8},
    {.first = Operand::ExpectA, .second = Operand::AtRi, .opcode = 0xC6},
    {.first = Operand::ExpectA, .second = Operand::DirectWhole, .opcode = 0xC5},
};
constexpr Form kXchd[] = {{.first = Operand::ExpectA, .second = Operand::AtRi, .opcode = 0xD6}};

constexpr Form kInc[] = {
    {.second = Operand::Rn, .opcode = 0x08},
    {.second = Operand::AtRi, .opcode = 0x06},
    {.second = Operand::A, .opcode = 0x04},
    {.second = Operand::Dptr, .opcode = 0xA3, .cycles = 2},
    {.second = Operand::DirectWhole, .opcode = 0x05},
};
constexpr Form kDec[] = {
    {.second = Operand::Rn, .opcode = 0x18},
    {.second = Operand::AtRi, .opcode = 0x16},
    {.second = Operand::A, .opcode = 0x14},
    {.second = Operand::DirectWhole, .opcode = 0x15},
};
constexpr Form kClr[] = {
    {.second = Operand::A, .opcode = 0xE4},
    {.second = Operand::C, .opcode = 0xC3},
    {.second = Operand::Bit, .opcode = 0xC2},
};
constexpr Form kCpl[] = {
    {.second = Operand::A, .opcode = 0xF4},
    {.second = Operand::C, .opcode = 0xB3},
    {.second = Operand::Bit, .opcode = 0xB2},
};
constexpr Form kSetb[] = {
    {.second = Operand::C, .opcode = 0xD3},
    {.second = Operand::Bit, .opcode = 0xD2},
};
constexpr Form kPush[] = {{.second = Operand::DirectWhole, .opcode = 0xC0, .cycles = 2}};
constexpr Form kPop[] = {{.second = Operand::DirectWhole, .opcode = 0xD0, .cycles = 2}};

constexpr Form kDa[] = {{.second = Operand::ExpectA, .opcode = 0xD4}};
constexpr Form kRl[] = {{.second = Operand::ExpectA, .opcode = 0x23}};
constexpr Form kRlc[] = {{.second = Operand::ExpectA, .opcode = 0x33}};
constexpr Form kRr[] = {{.second = Operand::ExpectA, .opcode = 0x03}};
constexpr Form kRrc[] = {{.second = Operand::ExpectA, .opcode = 0x13}};
constexpr Form kSwap[] = {{.second = Operand::ExpectA, .opcode = 0xC4}};
constexpr Form kDiv[] = {{.second = Operand::AB, .opcode = 0x84, .cycles = 4}};
constexpr Form kMul[] = {{.second = Operand::AB, .opcode = 0xA4, .cycles = 4}};
constexpr Form kNop[] = {{.opcode = 0x00}};
constexpr Form kRet[] = {{.opcode = 0x22, .cycles = 2}};
constexpr Form kReti[] = {{.opcode = 0x32, .cycles = 2}};

// "@A+" of JMP @A+DPTR and MOVC A,@A+DPTR; each missing piece is "syntax".
void ExpectAtAPlus(Assembler& as) {
  if (!SkipMatchChar(as, '@')) SyntaxError(as);
  ExpectAccumulator(as);
  if (!SkipMatchChar(as, '+')) SyntaxError(as);
}

// JMP takes only @A+DPTR: there is no generic jump.
void Jmp(Assembler& as) {
  ExpectAtAPlus(as);
  SkipBlanks(as);
  if (!MatchWord(as, "DPTR")) SyntaxError(as);
  EmitByte(as, 0x73);
  SetTwoCycles(as);
}

// The base register of MOVC A,@A+base, compared as a whole word.
struct CodeBase {
  std::string_view word;
  std::uint8_t opcode;
};
constexpr CodeBase kCodeBases[] = {{.word = "DPTR", .opcode = 0x93}, {.word = "PC", .opcode = 0x83}};

void Movc(Assembler& as) {
  ExpectAccumulator(as);
  ExpectComma(as);
  ExpectAtAPlus(as);
  if (!SkipReadIdentifier(as)) {
    SyntaxError(as);
    return;
  }
  for (const CodeBase& base : kCodeBases) {
    if (as.TokenText == base.word) {
      EmitByte(as, base.opcode);
      SetTwoCycles(as);
      return;
    }
  }
  SyntaxError(as);
}

// An operand that was read: what it adds to the opcode and its bytes.
struct Reading {
  bool matched = false;
  std::uint8_t add = 0;
  std::uint8_t count = 0;
  std::array<std::uint16_t, 2> bytes{};
};

Reading Matched(int add = 0) { return {.matched = true, .add = static_cast<std::uint8_t>(add)}; }

Reading WithBytes(std::uint16_t b0) { return {.matched = true, .count = 1, .bytes = {b0, 0}}; }

Reading WithBytes(std::uint16_t b0, std::uint16_t b1) {
  return {.matched = true, .count = 2, .bytes = {b0, b1}};
}

// A fixed word (DPTR, @DPTR, AB) after blanks, compared exactly.
bool SkipMatchWord(Assembler& as, std::string_view word) {
  SkipBlanks(as);
  return MatchWord(as, word);
}

// Reads an operand of a non-encoder kind at Cursor.
Reading ReadOperand(Assembler& as, Operand kind, const Form& form) {
  int n = 0;
  std::uint16_t v = 0;
  ExprValue e;
  switch (kind) {
    case Operand::None:
      return Matched();
    case Operand::A:
      return {.matched = MatchAccumulator(as)};
    case Operand::ExpectA:
      ExpectAccumulator(as);
      return Matched();
    case Operand::C:
      return {.matched = MatchCarry(as)};
    case Operand::Rn:
      if (!SkipMatchRegister(as, n)) return {};
      return Matched(n);
    case Operand::AtRi:
      if (!MatchIndirect(as, n)) return {};
      return Matched(n);
    case Operand::Immediate:
      if (!MatchImmediate(as, v)) {
        if (!form.immediate_required) return {};
        SyntaxError(as);
      }
      return WithBytes(form.immediate_cut ? v & 0xFF : v);
    case Operand::Direct:
      return WithBytes(ReadDirect(as));
    case Operand::Dptr:
      return {.matched = SkipMatchWord(as, "DPTR")};
    case Operand::AtDptr:
      return {.matched = SkipMatchWord(as, "@DPTR")};
    case Operand::AB:
      if (!SkipMatchWord(as, "AB")) SyntaxError(as);
      return Matched();
    case Operand::Data16:
      if (!SkipMatchChar(as, '#')) SyntaxError(as);
      ExpectExpression(as, e);
      return WithBytes(e.value >> 8, e.value & 0xFF);
    default:
      return {};
  }
}

// Runs an encoder operand with the opcode; false only for NotBit without "/".
bool RunEncoder(Assembler& as, Operand kind, std::uint8_t opcode) {
  switch (kind) {
    case Operand::DirectWhole:
      EmitDirect(as, opcode);
      return true;
    case Operand::NotBit:
      if (!SkipMatchChar(as, '/')) return false;
      EmitBit(as, opcode);
      return true;
    case Operand::Bit:
      EmitBit(as, opcode);
      return true;
    case Operand::Relative:
      EmitRelative(as, opcode, 2);
      return true;
    case Operand::Absolute:
      EmitAbsolute(as, opcode);
      return true;
    case Operand::Long:
      EmitLong(as, opcode);
      return true;
    default:
      return false;
  }
}

void EmitBytes(Assembler& as, const Reading& r) {
  for (std::uint8_t k = 0; k < r.count; ++k) EmitByte(as, r.bytes[k]);
}

// Tries the second operand of a form whose first operand has been read.
bool TryForm(Assembler& as, const Form& form, const Reading& first) {
  auto opcode = static_cast<std::uint8_t>(form.opcode + first.add);
  if (IsEncoder(form.second)) {
    if (!RunEncoder(as, form.second, opcode)) return false;
  } else {
    Reading second = ReadOperand(as, form.second, form);
    if (!second.matched) return false;
    EmitByte(as, static_cast<std::uint8_t>(opcode + second.add));
    EmitBytes(as, form.source_first ? second : first);
    EmitBytes(as, form.source_first ? first : second);
  }
  as.LineCycles = form.cycles;
  if (form.then_relative) {
    ExpectComma(as);
    EmitRelativeOffset(as);
  }
  return true;
}

struct Instruction {
  std::string_view mnemonic;
  std::span<const Form> forms = {};
  std::uint8_t cycles_before_operands = 0;  // 0: set when a form is chosen
  Handler own_handler = nullptr;            // an instruction with a shape of its own
};

// Tries the rows of an instruction in order, and in the row that is taken
// its forms in order; "syntax" when no row or no form of the row fits.
void Encode(Assembler& as, const Instruction& ins) {
  if (ins.cycles_before_operands) as.LineCycles = ins.cycles_before_operands;
  std::span<const Form> forms = ins.forms;
  std::size_t row = 0;
  while (row < forms.size()) {
    Operand first_kind = forms[row].first;
    std::size_t end = row;
    while (end < forms.size() && forms[end].first == first_kind) ++end;
    Reading first = ReadOperand(as, first_kind, forms[row]);
    if (first.matched) {
      if (first_kind != Operand::None) ExpectComma(as);
      for (std::size_t k = row; k < end; ++k) {
        if (TryForm(as, forms[k], first)) return;
      }
      SyntaxError(as);
      return;
    }
    row = end;
  }
  SyntaxError(as);
}

// The instruction set, in the order of the mnemonics' handler numbers.
constexpr Instruction kInstructionSet[] = {
    {.mnemonic = "ACALL", .forms = kAcall},
    {.mnemonic = "ADD", .forms = kAdd},
    {.mnemonic = "ADDC", .forms = kAddc},
    {.mnemonic = "AJMP", .forms = kAjmp},
    {.mnemonic = "ANL", .forms = kAnl},
    {.mnemonic = "CJNE", .forms = kCjne, .cycles_before_operands = 2},
    {.mnemonic = "CLR", .forms = kClr, .cycles_before_operands = 1},
    {.mnemonic = "CPL", .forms = kCpl},
    {.mnemonic = "DA", .forms = kDa},
    {.mnemonic = "DEC", .forms = kDec},
    {.mnemonic = "DIV", .forms = kDiv},
    {.mnemonic = "DJNZ", .forms = kDjnz},
    {.mnemonic = "INC", .forms = kInc},
    {.mnemonic = "JB", .forms = kJb},
    {.mnemonic = "JBC", .forms = kJbc},
    {.mnemonic = "JC", .forms = kJc},
    {.mnemonic = "JMP", .own_handler = Jmp},
    {.mnemonic = "JNB", .forms = kJnb},
    {.mnemonic = "JNC", .forms = kJnc},
    {.mnemonic = "JNZ", .forms = kJnz},
    {.mnemonic = "JZ", .forms = kJz},
    {.mnemonic = "LCALL", .forms = kLcall},
    {.mnemonic = "LJMP", .forms = kLjmp},
    {.mnemonic = "MOV", .forms = kMov},
    {.mnemonic = "MOVC", .own_handler = Movc},
    {.mnemonic = "MOVX", .forms = kMovx},
    {.mnemonic = "MUL", .forms = kMul},
    {.mnemonic = "NOP", .forms = kNop},
    {.mnemonic = "ORL", .forms = kOrl},
    {.mnemonic = "POP", .forms = kPop},
    {.mnemonic = "PUSH", .forms = kPush},
    {.mnemonic = "RET", .forms = kRet},
    {.mnemonic = "RETI", .forms = kReti},
    {.mnemonic = "RL", .forms = kRl},
    {.mnemonic = "RLC", .forms = kRlc},
    {.mnemonic = "RR", .forms = kRr},
    {.mnemonic = "RRC", .forms = kRrc},
    {.mnemonic = "SETB", .forms = kSetb, .cycles_before_operands = 1},
    {.mnemonic = "SJMP", .forms = kSjmp},
    {.mnemonic = "SUBB", .forms = kSubb, .cycles_before_operands = 1},
    {.mnemonic = "SWAP", .forms = kSwap},
    {.mnemonic = "XCH", .forms = kXch, .cycles_before_operands = 1},
    {.mnemonic = "XCHD", .forms = kXchd, .cycles_before_operands = 1},
    {.mnemonic = "XRL", .forms = kXrl},
};
static_assert(std::size(kInstructionSet) == kMnemonicCount);

// Every form must be one that Encode can carry out: encoders only in the
// second position and only after a first operand without a byte, and the
// forms of one first operand standing together.
constexpr bool WellFormed(const Instruction& ins) {
  for (std::size_t k = 0; k < ins.forms.size(); ++k) {
    const Form& f = ins.forms[k];
    if (IsEncoder(f.first)) return false;
    if (IsEncoder(f.second) && HasByte(f.first)) return false;
    if (f.source_first && IsEncoder(f.second)) return false;
    if (k > 0 && ins.forms[k - 1].first != f.first) {
      for (std::size_t j = 0; j < k; ++j) {
        if (ins.forms[j].first == f.first) return false;
      }
    }
  }
  return (ins.own_handler != nullptr) != !ins.forms.empty();
}

constexpr bool AllWellFormed() {
  for (const Instruction& ins : kInstructionSet) {
    if (!WellFormed(ins)) return false;
  }
  return true;
}
static_assert(AllWellFormed());

template <std::size_t N>
void Handle(Assembler& as) {
  constexpr const Instruction& ins = kInstructionSet[N];
  if constexpr (ins.own_handler != nullptr) {
    ins.own_handler(as);
  } else {
    Encode(as, ins);
  }
}

}  // namespace

const std::array<Handler, kMnemonicCount>& InstructionHandlerTable() {
  static constexpr std::array<Handler, kMnemonicCount> table =
      []<std::size_t... N>(std::index_sequence<N...>) {
        return std::array<Handler, kMnemonicCount>{&Handle<N>...};
      }(std::make_index_sequence<kMnemonicCount>{});
  return table;
}

std::string_view InstructionMnemonic(int number) {
  return kInstructionSet[static_cast<std::size_t>(number)].mnemonic;
}

}  // namespace assembler
