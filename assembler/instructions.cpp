#include "assembler/instructions.h"

#include <string_view>
#include <utility>

#include "assembler/diagnostics.h"
#include "assembler/expressions.h"
#include "assembler/object_code.h"
#include "assembler/operands.h"
#include "assembler/scanner.h"
#include "common/instruction_set.h"

namespace assembler {
namespace {

using common::isa::Form;
using common::isa::Instruction;
using common::isa::IsEncoder;
using common::isa::Operand;

constexpr bool HasByte(Operand o) {
  return o == Operand::Immediate || o == Operand::Direct || o == Operand::Data16;
}

// "@A+" of JMP @A+DPTR and MOVC A,@A+base; each missing piece is "syntax".
void ExpectAtAPlus(StatementContext& ctx) {
  if (!SkipMatchChar(ctx.scanner, '@')) SyntaxError(ctx);
  ExpectAccumulator(ctx);
  if (!SkipMatchChar(ctx.scanner, '+')) SyntaxError(ctx);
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
bool SkipMatchWord(Scanner& s, std::string_view word) {
  SkipBlanks(s);
  return MatchWord(s, word);
}

// Reads an operand of a non-encoder kind at Cursor.
Reading ReadOperand(StatementContext& ctx, Operand kind, const Form& form) {
  int n = 0;
  std::uint16_t v = 0;
  ExprValue e;
  switch (kind) {
    case Operand::None:
      return Matched();
    case Operand::A:
      return {.matched = MatchAccumulator(ctx.scanner)};
    case Operand::ExpectA:
      ExpectAccumulator(ctx);
      return Matched();
    case Operand::C:
      return {.matched = MatchCarry(ctx.scanner)};
    case Operand::Rn:
      if (!SkipMatchRegister(ctx.scanner, n)) return {};
      return Matched(n);
    case Operand::AtRi:
      if (!MatchIndirect(ctx.scanner, n)) return {};
      return Matched(n);
    case Operand::Immediate:
      if (!MatchImmediate(ctx, v)) {
        if (!form.immediate_required) return {};
        SyntaxError(ctx);
      }
      return WithBytes(form.immediate_cut ? v & 0xFF : v);
    case Operand::Direct:
    case Operand::DirectBit:
      return WithBytes(ReadDirect(ctx));
    case Operand::Dptr:
      return {.matched = SkipMatchWord(ctx.scanner, common::isa::FixedText(Operand::Dptr))};
    case Operand::AtDptr:
      return {.matched = SkipMatchWord(ctx.scanner, common::isa::FixedText(Operand::AtDptr))};
    case Operand::AB:
      if (!SkipMatchWord(ctx.scanner, common::isa::FixedText(Operand::AB))) SyntaxError(ctx);
      return Matched();
    case Operand::Data16:
      if (!SkipMatchChar(ctx.scanner, '#')) SyntaxError(ctx);
      ExpectExpression(ctx, e);
      return WithBytes(e.value >> 8, e.value & 0xFF);
    case Operand::JumpBase:
      ExpectAtAPlus(ctx);
      if (!SkipMatchWord(ctx.scanner, "DPTR")) SyntaxError(ctx);
      return Matched();
    case Operand::CodeDptr:
    case Operand::CodePc:
      // The row has read "@A+" and the word (ReadRowPrefix); the word must
      // be this base's whole word.
      return {.matched = ctx.scanner.TokenText == common::isa::CodeBaseWord(kind)};
    default:
      return {};
  }
}

// What the second operands of a row share and the row reads once before its
// forms are tried: the "@A+" and the whole word of a MOVC base. False when
// the row ends there ("syntax" without a word).
bool ReadRowPrefix(StatementContext& ctx, Operand second) {
  if (!common::isa::IsCodeBase(second)) return true;
  ExpectAtAPlus(ctx);
  if (SkipReadIdentifier(ctx.scanner)) return true;
  SyntaxError(ctx);
  return false;
}

// Runs an encoder operand with the opcode; false only for NotBit without "/".
bool RunEncoder(StatementContext& ctx, Operand kind, std::uint8_t opcode) {
  switch (kind) {
    case Operand::DirectWhole:
      EmitDirect(ctx, opcode);
      return true;
    case Operand::NotBit:
      if (!SkipMatchChar(ctx.scanner, '/')) return false;
      EmitBit(ctx, opcode);
      return true;
    case Operand::Bit:
      EmitBit(ctx, opcode);
      return true;
    case Operand::Relative:
      EmitRelative(ctx, opcode, 2);
      return true;
    case Operand::Absolute:
      EmitAbsolute(ctx, opcode);
      return true;
    case Operand::Long:
      EmitLong(ctx, opcode);
      return true;
    default:
      return false;
  }
}

void EmitBytes(StatementContext& ctx, const Reading& r) {
  for (std::uint8_t k = 0; k < r.count; ++k) EmitByte(ctx, ctx.code, r.bytes[k]);
}

// Tries the second operand of a form whose first operand has been read.
bool TryForm(StatementContext& ctx, const Form& form, const Reading& first) {
  auto opcode = static_cast<std::uint8_t>(form.opcode + first.add);
  if (IsEncoder(form.second)) {
    if (!RunEncoder(ctx, form.second, opcode)) return false;
  } else {
    Reading second = ReadOperand(ctx, form.second, form);
    if (!second.matched) return false;
    EmitByte(ctx, ctx.code, static_cast<std::uint8_t>(opcode + second.add));
    EmitBytes(ctx, form.source_first ? second : first);
    EmitBytes(ctx, form.source_first ? first : second);
  }
  ctx.code.LineCycles = form.cycles;
  if (form.then_relative) {
    ExpectComma(ctx);
    EmitRelativeOffset(ctx);
  }
  return true;
}

// The forms of one first operand, as the assembler reads it: forms[begin]
// to forms[end - 1] of an instruction.
struct Row {
  std::uint8_t begin = 0;
  std::uint8_t end = 0;
  Operand first = Operand::None;
};

struct Rows {
  std::array<Row, 8> rows{};
  std::size_t count = 0;
};

constexpr Rows RowsOf(const Instruction& ins) {
  Rows r;
  for (std::size_t k = 0; k < ins.forms.size(); ++k) {
    const Operand first = common::isa::ReadAs(ins.forms[k].first);
    if (r.count == 0 || r.rows[r.count - 1].first != first) {
      r.rows[r.count++] = {.begin = static_cast<std::uint8_t>(k), .end = 0, .first = first};
    }
    r.rows[r.count - 1].end = static_cast<std::uint8_t>(k + 1);
  }
  return r;
}

// Tries the rows of an instruction in order, and in the row that is taken
// its forms in order; "syntax" when no row or no form of the row fits.
void Encode(StatementContext& ctx, const Instruction& ins, const Rows& rows) {
  if (ins.cycles_before_operands) ctx.code.LineCycles = ins.cycles_before_operands;
  for (std::size_t r = 0; r < rows.count; ++r) {
    const Row& row = rows.rows[r];
    Reading first = ReadOperand(ctx, row.first, ins.forms[row.begin]);
    if (!first.matched) continue;
    if (row.first != Operand::None) ExpectComma(ctx);
    if (!ReadRowPrefix(ctx, ins.forms[row.begin].second)) return;
    for (std::size_t k = row.begin; k < row.end; ++k) {
      if (TryForm(ctx, ins.forms[k], first)) return;
    }
    SyntaxError(ctx);
    return;
  }
  SyntaxError(ctx);
}

using common::isa::kInstructionSet;
static_assert(common::isa::kInstructionCount == kMnemonicCount);

// Every form must be one that Encode can carry out: encoders only in the
// second position and only after a first operand without a byte, the forms
// of one first operand standing together (so that they make one row, and no
// instruction has more rows than Rows holds), and the MOVC bases only in rows
// of their own.
constexpr bool WellFormed(const Instruction& ins) {
  for (std::size_t k = 0; k < ins.forms.size(); ++k) {
    const Form& f = ins.forms[k];
    if (IsEncoder(f.first)) return false;
    if (IsEncoder(f.second) && HasByte(common::isa::ReadAs(f.first))) return false;
    if (f.source_first && IsEncoder(f.second)) return false;
    if (common::isa::IsCodeBase(f.first)) return false;
    if (k > 0) {
      const Form& before = ins.forms[k - 1];
      const bool same_row = common::isa::ReadAs(before.first) == common::isa::ReadAs(f.first);
      if (same_row && common::isa::IsCodeBase(before.second) != common::isa::IsCodeBase(f.second)) {
        return false;
      }
      if (!same_row) {
        for (std::size_t j = 0; j < k; ++j) {
          if (common::isa::ReadAs(ins.forms[j].first) == common::isa::ReadAs(f.first)) return false;
        }
      }
    }
  }
  return !ins.forms.empty() && ins.forms.size() < 256 && RowsOf(ins).count <= Rows{}.rows.size();
}

constexpr bool AllWellFormed() {
  for (const Instruction& ins : kInstructionSet) {
    if (!WellFormed(ins)) return false;
  }
  return true;
}
static_assert(AllWellFormed());

template <std::size_t N>
void Handle(StatementContext& ctx) {
  static constexpr Rows kRows = RowsOf(kInstructionSet[N]);
  Encode(ctx, kInstructionSet[N], kRows);
}

}  // namespace

const std::array<InstructionHandler, kMnemonicCount>& InstructionHandlerTable() {
  static constexpr std::array<InstructionHandler, kMnemonicCount> table =
      []<std::size_t... N>(std::index_sequence<N...>) {
    return std::array<InstructionHandler, kMnemonicCount>{&Handle<N>...};
  }
  (std::make_index_sequence<kMnemonicCount>{});
  return table;
}

std::string_view InstructionMnemonic(int number) {
  return kInstructionSet[static_cast<std::size_t>(number)].mnemonic;
}

}  // namespace assembler
