#include "assembler/directives.h"

#include "assembler/diagnostics.h"
#include "assembler/expressions.h"
#include "assembler/object_code.h"
#include "assembler/scanner.h"

namespace assembler {

void EmitDbItem(Assembler& as) {
  StringLiteral literal = ReadStringLiteral(as.scanner);
  if (literal != StringLiteral::kNone) {
    if (literal == StringLiteral::kFaulty) ReportError(as, 1, "string length");
    for (char c : as.scanner.TokenText) EmitByte(as, static_cast<unsigned char>(c));
    return;
  }
  ExprValue v;
  ExpectExpression(as, v);
  EmitByte(as, v.value);
}

void EmitDwItem(Assembler& as) {
  ExprValue v;
  ExpectExpression(as, v);
  EmitByte(as, v.value >> 8);
  EmitByte(as, v.value & 0xFF);
}

void EmitDiItem(Assembler& as) {
  ExprValue v;
  ExpectExpression(as, v);
  EmitByte(as, v.value & 0xFF);
  EmitByte(as, v.value >> 8);
}

namespace {

void ItemList(Assembler& as, void (*item)(Assembler&)) {
  item(as);
  while (SkipMatchChar(as.scanner, ',')) item(as);
}

void DirectiveDS(Assembler& as) {
  ExprValue count;
  ExpectExpression(as, count);
  if (count.known) {
    as.code.ReserveCount = count.value;
  } else {
    ReportError(as, 1, "invalid exoression");
  }
}

void DirectiveORG(Assembler& as) {
  ExprValue address;
  ExpectExpression(as, address);
  if (!address.known) ReportError(as, 1, "invalid expression");
  as.code.LocationCounter.value = address.value;
}

void DirectiveEQU(Assembler& as) {
  Labels& labels = as.labels;
  ExprValue value;
  ExpectExpression(as, value);
  if (labels.LabelIndex == -1) {
    ReportError(as, 1, "missing label");
  } else {
    labels.Symbols.At(labels.LabelIndex).value = value;
  }
  labels.LabelIndex = -1;
}

void DirectiveDB(Assembler& as) { ItemList(as, EmitDbItem); }
void DirectiveDW(Assembler& as) { ItemList(as, EmitDwItem); }
void DirectiveDI(Assembler& as) { ItemList(as, EmitDiItem); }
void DirectiveEND(Assembler& as) { as.run.EndOfSource = true; }

}  // namespace

const std::array<Handler, kDirectiveCount>& DirectiveHandlerTable() {
  static const std::array<Handler, kDirectiveCount> table = {
      DirectiveDS, DirectiveORG, DirectiveEQU, DirectiveDB, DirectiveDW, DirectiveDI, DirectiveEND,
  };
  return table;
}

}  // namespace assembler
