#pragma once
// Expressions: numbers, labels, "$" and character constants combined with
// "*", "/", "+" and "-", and base.bit for bit addresses; the labels they
// name.

#include <cstdint>

#include "assembler/line_context.h"
#include "assembler/options.h"
#include "assembler/symbol_table.h"

namespace assembler {

// The value of an expression, and whether every name in it was known.
struct ExprValue {
  std::uint16_t value = 0;
  bool known = false;
};

using Symbol = BasicSymbol<ExprValue>;
using SymbolTable = BasicSymbolTable<ExprValue>;

// The labels and the current line's label.
struct Labels {
  SymbolTable Symbols;
  int LabelIndex = -1;
};

// What the expressions, and the operands that only read them, work on: the
// line; the labels, whose symbols names stand for first; the options, of
// which -SFR puts the standard names behind them; and the line's address
// ("$", and what relative and 11-bit targets count from), which the object
// code holds (StatementContext points it there).
struct ExprContext : LineContext {
  Labels labels;
  Options options;
  const ExprValue* location = nullptr;
};

// An expression at Cursor, after blanks. Always delivers a value: a missing
// or unknown term is reported (in pass 2) and counts as what it read, so the
// result is always true.
bool EvalExpression(ExprContext& ctx, ExprValue& result);
// The same where the caller needs no result.
void ExpectExpression(ExprContext& ctx, ExprValue& result);

}  // namespace assembler
