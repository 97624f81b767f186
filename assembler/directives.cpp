#include "assembler/directives.h"

#include "assembler/diagnostics.h"
#include "assembler/object_code.h"
#include "assembler/scanner.h"

namespace assembler {
namespace {

// One item of a DB list: a string literal, a byte for each character, or an
// expression emitted as one byte.
void EmitDbItem(StatementContext& ctx) {
  StringLiteral literal = ReadStringLiteral(ctx.scanner);
  if (literal != StringLiteral::kNone) {
    if (literal == StringLiteral::kFaulty) ReportError(ctx, 1, "string length");
    for (char c : ctx.scanner.TokenText) EmitByte(ctx, ctx.code, static_cast<unsigned char>(c));
    return;
  }
  ExprValue v;
  ExpectExpression(ctx, v);
  EmitByte(ctx, ctx.code, v.value);
}

// One item of a DW list: an expression, high byte first.
void EmitDwItem(StatementContext& ctx) {
  ExprValue v;
  ExpectExpression(ctx, v);
  EmitByte(ctx, ctx.code, v.value >> 8);
  EmitByte(ctx, ctx.code, v.value & 0xFF);
}

// One item of a DI list: an expression, low byte first.
void EmitDiItem(StatementContext& ctx) {
  ExprValue v;
  ExpectExpression(ctx, v);
  EmitByte(ctx, ctx.code, v.value & 0xFF);
  EmitByte(ctx, ctx.code, v.value >> 8);
}

void ItemList(StatementContext& ctx, void (*item)(StatementContext&)) {
  item(ctx);
  while (SkipMatchChar(ctx.scanner, ',')) item(ctx);
}

void DirectiveDS(StatementContext& ctx) {
  ExprValue count;
  ExpectExpression(ctx, count);
  if (count.known) {
    ctx.code.ReserveCount = count.value;
  } else {
    // "exoression": kept as the original writes it.
    ReportError(ctx, 1, "invalid exoression");
  }
}

void DirectiveORG(StatementContext& ctx) {
  ExprValue address;
  ExpectExpression(ctx, address);
  if (!address.known) ReportError(ctx, 1, "invalid expression");
  ctx.code.LocationCounter.value = address.value;
}

void DirectiveEQU(StatementContext& ctx) {
  Labels& labels = ctx.labels;
  ExprValue value;
  ExpectExpression(ctx, value);
  if (labels.LabelIndex == -1) {
    ReportError(ctx, 1, "missing label");
  } else {
    labels.Symbols.At(labels.LabelIndex).value = value;
  }
  labels.LabelIndex = -1;
}

void DirectiveDB(StatementContext& ctx) { ItemList(ctx, EmitDbItem); }
void DirectiveDW(StatementContext& ctx) { ItemList(ctx, EmitDwItem); }
void DirectiveDI(StatementContext& ctx) { ItemList(ctx, EmitDiItem); }
void DirectiveEND(StatementContext& ctx) { ctx.run.EndOfSource = true; }

}  // namespace

const std::array<DirectiveHandler, kDirectiveCount>& DirectiveHandlerTable() {
  static const std::array<DirectiveHandler, kDirectiveCount> table = {
      DirectiveDS, DirectiveORG, DirectiveEQU, DirectiveDB, DirectiveDW, DirectiveDI, DirectiveEND,
  };
  return table;
}

}  // namespace assembler
