#include "assembler/expressions.h"

#include "assembler/diagnostics.h"
#include "assembler/scanner.h"
#include "assembler/sfr_symbols.h"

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
  Scanner& s = as.scanner;
  result = ExprValue{0, false};
  bool read = true;
  std::uint16_t number = 0;
  if (ReadNumber(s, number)) {
    result = ExprValue{number, true};
  } else if (ReadIdentifier(s)) {
    // The source's own symbols first; the predefined names (-SFR) only for
    // a name that the source has not entered.
    if (int index = as.labels.Symbols.Find(s.TokenText); index > 0) {
      result = as.labels.Symbols.At(index).value;
    } else if (as.options.SfrNames) {
      result = FindSfrName(s.TokenText).value_or(result);
    }
  } else if (MatchChar(s, '$')) {
    result = ExprValue{as.code.LocationCounter.value, true};
  } else if (SkipMatchChar(s, '\'')) {
    ReadQuotedText(s);
    // The first character counts; an empty constant is 0.
    std::uint16_t code = s.TokenText.empty() ? 0 : static_cast<unsigned char>(s.TokenText[0]);
    result = ExprValue{code, true};
  } else {
    read = false;
  }
  if (as.run.Pass == 2) {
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
  Scanner& s = as.scanner;
  bool ok = ReadTerm(as, result);
  for (;;) {
    SkipBlanks(s);
    char op = CurrentChar(s);
    if (!ok || (op != '*' && op != '/')) return ok;
    ++s.Cursor;
    SkipBlanks(s);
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
  Scanner& s = as.scanner;
  bool negate = SkipMatchChar(s, '-');
  bool ok = EvalProduct(as, result);
  if (negate) result.value = static_cast<std::uint16_t>(-result.value);
  SkipBlanks(s);
  while (ok && (CurrentChar(s) == '+' || CurrentChar(s) == '-')) {
    bool minus = CurrentChar(s) == '-';
    ++s.Cursor;
    SkipBlanks(s);
    ExprValue t;
    if (!EvalProduct(as, t)) ReportError(as, 1, "missing term");
    result.value =
        static_cast<std::uint16_t>(minus ? result.value - t.value : result.value + t.value);
    result.known = result.known && t.known;
    SkipBlanks(s);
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
  SkipBlanks(as.scanner);
  EvalSum(as, result);
  if (SkipMatchChar(as.scanner, '.')) {
    ExprValue position;
    EvalSum(as, position);
    result.value = MakeBitAddress(as, result.value, position.value);
  }
  return true;
}

void ExpectExpression(Assembler& as, ExprValue& result) { EvalExpression(as, result); }

}  // namespace assembler
