#include "assembler/operands.h"

#include "assembler/diagnostics.h"
#include "assembler/expressions.h"
#include "assembler/object_code.h"
#include "assembler/scanner.h"

namespace assembler {
namespace {

// A one-letter operand word ("A", "C") at Cursor, after blanks: the letter
// must not run on into a longer name (AB, ACC, CY).
bool MatchLetterWord(Scanner& s, char letter) {
  SkipBlanks(s);
  if (CurrentChar(s) != letter || IsNameChar(CurrentChar(s, 1))) return false;
  ++s.Cursor;
  return true;
}

// Reads a jump target. In pass 1, which does not know every label yet, the
// result is false and the caller keeps its placeholder; in pass 2 a target
// that is not known is also an "unknown address".
bool ReadTarget(ExprContext& ctx, std::uint16_t& target) {
  ExprValue e;
  EvalExpression(ctx, e);
  if (ctx.run.Pass != 2) return false;
  if (!e.known) ReportError(ctx, 1, "unknown address");
  target = e.value;
  return true;
}

// Reads a relative target and gives the offset byte for an instruction of the
// given length that starts at LocationCounter (FF in pass 1).
std::uint8_t ReadRelativeOffset(ExprContext& ctx, int length) {
  std::uint16_t target = 0;
  if (!ReadTarget(ctx, target)) return 0xFF;
  auto offset = static_cast<std::int16_t>(target - ctx.location->value - length);
  if (offset < -128 || offset > 127) ReportError(ctx, 1, "relative jump range");
  return static_cast<std::uint8_t>(offset & 0xFF);
}

}  // namespace

bool MatchRegister(Scanner& s, int& n) {
  char digit = CurrentChar(s, 1);
  if (CurrentChar(s) != 'R' || digit < '0' || digit > '7' || IsNameChar(CurrentChar(s, 2))) {
    return false;
  }
  n = digit - '0';
  s.Cursor += 2;
  return true;
}

bool SkipMatchRegister(Scanner& s, int& n) {
  SkipBlanks(s);
  return MatchRegister(s, n);
}

bool MatchIndirect(Scanner& s, int& i) {
  SkipBlanks(s);
  int n = 0;
  if (!MatchChar(s, '@') || !MatchRegister(s, n) || n > 1) return false;
  i = n;
  return true;
}

bool MatchAccumulator(Scanner& s) { return MatchLetterWord(s, 'A'); }

void ExpectAccumulator(LineContext& line) {
  if (!MatchAccumulator(line.scanner)) SyntaxError(line);
}

bool MatchCarry(Scanner& s) { return MatchLetterWord(s, 'C'); }

bool MatchImmediate(ExprContext& ctx, std::uint16_t& v) {
  if (!SkipMatchChar(ctx.scanner, '#')) return false;
  ExprValue e;
  EvalExpression(ctx, e);
  v = e.value;
  return true;
}

std::uint8_t ReadDirect(ExprContext& ctx) {
  ExprValue e;
  EvalExpression(ctx, e);
  return static_cast<std::uint8_t>(e.value & 0xFF);
}

void ExpectComma(LineContext& line) {
  if (!SkipMatchChar(line.scanner, ',')) SyntaxError(line);
}

void EmitDirect(StatementContext& ctx, std::uint8_t opcode) {
  ExprValue e;
  EvalExpression(ctx, e);
  EmitByte(ctx, ctx.code, opcode);
  EmitByte(ctx, ctx.code, e.value);
}

void EmitBit(StatementContext& ctx, std::uint8_t opcode) {
  std::uint8_t bit = ReadDirect(ctx);
  EmitByte(ctx, ctx.code, opcode);
  EmitByte(ctx, ctx.code, bit);
}

void EmitRelative(StatementContext& ctx, std::uint16_t lead, int length) {
  std::uint8_t offset = ReadRelativeOffset(ctx, length);
  EmitByte(ctx, ctx.code, lead & 0xFF);
  EmitByte(ctx, ctx.code, offset);
}

void EmitRelativeOffset(StatementContext& ctx) {
  EmitByte(ctx, ctx.code, ReadRelativeOffset(ctx, 3));
}

void EmitLong(StatementContext& ctx, std::uint8_t opcode) {
  std::uint16_t target = 0xFFFF;
  ReadTarget(ctx, target);
  EmitByte(ctx, ctx.code, opcode);
  EmitByte(ctx, ctx.code, target >> 8);
  EmitByte(ctx, ctx.code, target & 0xFF);
}

void EmitAbsolute(StatementContext& ctx, std::uint8_t base) {
  std::uint16_t offset = 0x07FF;
  std::uint16_t target = 0;
  if (ReadTarget(ctx, target)) {
    // The page of the instruction that follows this two-byte one.
    auto page = static_cast<std::uint16_t>((ctx.location->value + 2) & 0xF800);
    offset = static_cast<std::uint16_t>(target - page);
    if (offset > 0x07FF) ReportError(ctx, 1, "far jump range");
  }
  EmitByte(ctx, ctx.code, static_cast<std::uint8_t>(base + 32 * ((offset >> 8) & 0x07)));
  EmitByte(ctx, ctx.code, offset & 0xFF);
}

}  // namespace assembler
