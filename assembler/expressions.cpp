/*
 * Evaluates an expression by descent at the scanner's cursor: a sum is made of products and a
 * product of terms, each level leaving the cursor behind what it read. Values are 16-bit words
 * that wrap, and a known flag travels with them through every operator. Pass 1 lets unknown names
 * through silently, while pass 2 makes the term fail. There are no parentheses, so the depth of
 * calls is fixed.
 */
#include "assembler/expressions.h"

#include <optional>

#include "assembler/diagnostics.h"
#include "assembler/scanner.h"
#include "assembler/sfr_symbols.h"

namespace assembler {
namespace {

// Signed division that truncates toward zero: 0FFFEH/2 is -2/2, giving 0FFFFH.
std::uint16_t Divide(std::uint16_t dividend, std::uint16_t divisor) {
  auto a = static_cast<std::int16_t>(dividend);
  auto b = static_cast<std::int16_t>(divisor);
  if (b == 0) return 0;  // no result; reported by the caller in pass 2
  // In 32 bits -32768 / -1 is 32768, which wraps back to 8000H.
  return static_cast<std::uint16_t>(static_cast<std::int32_t>(a) / b);
}

bool ReadTerm(ExprContext& ctx, ExprValue& result) {
  Scanner& s = ctx.scanner;
  result = ExprValue{0, false};
  bool read = true;
  std::uint16_t number = 0;
  if (ReadNumber(s, number)) {
    result = ExprValue{number, true};
  } else if (ReadIdentifier(s)) {
    // The source's own symbols first; the predefined names (-SFR) only for
    // a name that the source has not entered.
    if (int index = ctx.labels.Symbols.Find(s.TokenText); index > 0) {
      result = ctx.labels.Symbols.At(index).value;
    } else if (ctx.options.SfrNames) {
      if (std::optional<std::uint16_t> address = FindSfrName(s.TokenText)) {
        result = ExprValue{*address, true};
      }
    }
  } else if (MatchChar(s, '$')) {
    result = ExprValue{ctx.location->value, true};
  } else if (SkipMatchChar(s, '\'')) {
    ReadQuotedText(s);
    // The first character counts; an empty constant is 0.
    std::uint16_t code = s.TokenText.empty() ? 0 : static_cast<unsigned char>(s.TokenText[0]);
    result = ExprValue{code, true};
  } else {
    read = false;
  }
  // In pass 1 the return value tells only whether a term was read; here an unknown value fails as
  // well.
  if (ctx.run.Pass == 2) {
    if (!read) {
      ReportError(ctx, 1, "missing or invalid term");
      return false;
    }
    if (!result.known) {
      ReportError(ctx, 1, "unknown expression");
      return false;
    }
  }
  return read;
}

bool EvalProduct(ExprContext& ctx, ExprValue& result) {
  Scanner& s = ctx.scanner;
  bool ok = ReadTerm(ctx, result);
  for (;;) {
    SkipBlanks(s);
    char op = CurrentChar(s);
    // Only the first term can end the product. A later missing one is reported and counts as 0.
    if (!ok || (op != '*' && op != '/')) return ok;
    ++s.Cursor;
    SkipBlanks(s);
    ExprValue t;
    if (!ReadTerm(ctx, t)) ReportError(ctx, 1, "missing expression");
    if (op == '*') {
      // The factors are widened to unsigned 32 bits because 0FFFFH*0FFFFH would overflow int; the
      // product 0FFFE0001H is cut to 1.
      result.value = static_cast<std::uint16_t>(std::uint32_t{result.value} * t.value);
    } else {
      // An unknown divisor is not reported here: it may be a label defined further down.
      if (t.value == 0 && t.known) ReportError(ctx, 1, "division by zero");
      result.value = Divide(result.value, t.value);
    }
    result.known = result.known && t.known;
  }
}

bool EvalSum(ExprContext& ctx, ExprValue& result) {
  Scanner& s = ctx.scanner;
  bool negate = SkipMatchChar(s, '-');
  bool ok = EvalProduct(ctx, result);
  // The sign covers the whole first product: -3*2+1 is -(6)+1.
  if (negate) result.value = static_cast<std::uint16_t>(-result.value);
  SkipBlanks(s);
  while (ok && (CurrentChar(s) == '+' || CurrentChar(s) == '-')) {
    bool minus = CurrentChar(s) == '-';
    ++s.Cursor;
    SkipBlanks(s);
    ExprValue t;
    if (!EvalProduct(ctx, t)) ReportError(ctx, 1, "missing term");
    result.value =
        static_cast<std::uint16_t>(minus ? result.value - t.value : result.value + t.value);
    result.known = result.known && t.known;
    SkipBlanks(s);
  }
  return true;
}

std::uint16_t MakeBitAddress(LineContext& line, std::uint16_t base, std::uint16_t position) {
  if (position > 7) {
    // "bitposition": kept as the original writes it.
    ReportError(line, 1, "bitposition range");
    return base;
  }
  auto signed_base = static_cast<std::int16_t>(base);
  // The base is compared as signed, so 8000H and above are negative and reach the error at the
  // end.
  if (signed_base >= 128) {
    if (base % 8 != 0) ReportError(line, 1, "base value not bit addressable");
    return static_cast<std::uint16_t>(base + position);
  }
  if (signed_base >= 32 && signed_base <= 47) {
    // Bytes 20H to 2FH hold bits 00H to 7FH: 2FH.7 is 15*8+7 = 7FH.
    return static_cast<std::uint16_t>((base - 32) * 8 + position);
  }
  ReportError(line, 1, "base value not bit addressable");
  return base;
}

}  // namespace

bool EvalExpression(ExprContext& ctx, ExprValue& result) {
  SkipBlanks(ctx.scanner);
  EvalSum(ctx, result);
  // Both sides of the dot are full sums.
  if (SkipMatchChar(ctx.scanner, '.')) {
    ExprValue position;
    EvalSum(ctx, position);
    result.value = MakeBitAddress(ctx, result.value, position.value);
  }
  return true;
}

void ExpectExpression(ExprContext& ctx, ExprValue& result) { EvalExpression(ctx, result); }

}  // namespace assembler
