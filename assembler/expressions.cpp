#include "assembler/expressions.h"

#include "assembler/diagnostics.h"
#include "assembler/scanner.h"

namespace assembler {
namespace {

std::uint16_t Divide(std::uint16_t dividend, std::uint16_t divisor) {
  auto a = static_cast<std::int16_t>(dividend);
  auto b = static_cast<std::int16_t>(divisor);
  if (b == 0) return 0;  // no result; reported by the caller in pass 2
  // In 32 bits -32768 / -1 is 32768, which wraps back to 8000H.
  return static_cast<std::uint16_t>(static_cast<std::int32_t>(a) / b);
}

}  // namespace

bool ReadTerm(Assembler& as, ExprValue& result) {
  result = ExprValue{0, false};
  bool read = true;
  std::uint16_t number = 0;
  if (ReadNumber(as, number)) {
    result = ExprValue{number, true};
  } else if (ReadIdentifier(as)) {
    int index = as.Symbols.Find(as.TokenText);
    if (index > 0) result = as.Symbols.At(index).value;
  } else if (MatchChar(as, '$')) {
    result = ExprValue{as.LocationCounter.value, true};
  } else if (SkipMatchChar(as, '\'')) {
    ReadQuotedText(as);
    // The first character counts; an empty constant is 0.
    std::uint16_t code =
        as.TokenText.empty() ? 0 : static_cast<unsigned char>(as.TokenText[0]);
    result = ExprValue{code, true};
  } else {
    read = false;
  }
  if (as.Pass == 2) {
    if (!read) {
      ReportError(as, 1, "missing or invalid term");
      return false;
    }
    if (!result.known) {
      ReportError(as, 1, "unknown expression");
      return false;
    }
  }
  return read;
}

bool EvalProduct(Assembler& as, ExprValue& result) {
  bool ok = ReadTerm(as, result);
  for (;;) {
    SkipBlanks(as);
    char op = CurrentChar(as);
    if (!ok || (op != '*' && op != '/')) return ok;
    ++as.Cursor;
    SkipBlanks(as);
    ExprValue t;
    if (!ReadTerm(as, t)) ReportError(as, 1, "missing expression");
    if (op == '*') {
      result.value = static_cast<std::uint16_t>(std::uint32_t{result.value} * t.value);
    } else {
      if (t.value == 0 && t.known) ReportError(as, 1, "division by zero");
      result.value = Divide(result.value, t.value);
    }
    result.known = result.known && t.known;
  }
}

bool EvalSum(Assembler& as, ExprValue& result) {
  bool negate = SkipMatchChar(as, '-');
  bool ok = EvalProduct(as, result);
  if (negate) result.value = static_cast<std::uint16_t>(-result.value);
  SkipBlanks(as);
  while (ok && (CurrentChar(as) == '+' || CurrentChar(as) == '-')) {
    bool minus = CurrentChar(as) == '-';
    ++as.Cursor;
    SkipBlanks(as);
    ExprValue t;
    if (!EvalProduct(as, t)) ReportError(as, 1, "missing term");
    result.value = static_cast<std::uint16_t>(minus ? result.value - t.value
                                                    : result.value + t.value);
    result.known = result.known && t.known;
    SkipBlanks(as);
  }
  return true;
}

std::uint16_t MakeBitAddress(Assembler& as, std::uint16_t base, std::uint16_t position) {
  if (position > 7) {
    ReportError(as, 1, "bitposition range");
    return base;
  }
  auto signed_base = static_cast<std::int16_t>(base);
  if (signed_base >= 128) {
    if (base % 8 != 0) ReportError(as, 1, "base value not bit addressable");
    return static_cast<std::uint16_t>(base + position);
  }
  if (signed_base >= 32 && signed_base <= 47) {
    return static_cast<std::uint16_t>((base - 32) * 8 + position);
  }
  ReportError(as, 1, "base value not bit addressable");
  return base;
}

bool EvalExpression(Assembler& as, ExprValue& result) {
  SkipBlanks(as);
  EvalSum(as, result);
  if (SkipMatchChar(as, '.')) {
    ExprValue position;
    EvalSum(as, position);
    result.value = MakeBitAddress(as, result.value, position.value);
  }
  return true;
}

void ExpectExpression(Assembler& as, ExprValue& result) { EvalExpression(as, result); }

}  // namespace assembler
