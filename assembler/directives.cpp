#include "assembler/directives.h"

#include "assembler/diagnostics.h"
#include "assembler/expressions.h"
#include "assembler/object_code.h"
#include "assembler/scanner.h"

namespace assembler {

void EmitDbItem(Assembler& as) {
  if (ReadStringLiteral(as)) {
    for (char c : as.TokenText) EmitByte(as, static_cast<unsigned char>(c));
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
  while (SkipMatchChar(as, ',')) item(as);
}

void DirectiveDS(Assembler& as) {
  ExpectExpression(as, as.DirectiveValue);
  if (as.DirectiveValue.known) {
    as.ReserveCount = as.DirectiveValue.value;
  } else {
    ReportError(as, 1, "invalid exoression");
  }
}

void DirectiveORG(Assembler& as) {
  ExpectExpression(as, as.DirectiveValue);
  if (!as.DirectiveValue.known) ReportError(as, 1, "invalid expression");
  as.LocationCounter.value = as.DirectiveValue.value;
}

void DirectiveEQU(Assembler& as) {
  ExpectExpression(as, as.DirectiveValue);
  if (as.LabelIndex == -1) {
    ReportError(as, 1, "missing label");
  } else {
    as.Symbols.At(as.LabelIndex).value = as.DirectiveValue;
  }
  as.LabelIndex = -1;
}

void DirectiveDB(Assembler& as) { ItemList(as, EmitDbItem); }
void DirectiveDW(Assembler& as) { ItemList(as, EmitDwItem); }
void DirectiveDI(Assembler& as) { ItemList(as, EmitDiItem); }
void DirectiveEND(Assembler& as) { as.EndOfSource = true; }

}  // namespace

const std::array<Handler, kDirectiveCount>& DirectiveHandlerTable() {
  static const std::array<Handler, kDirectiveCount> table = {
      DirectiveDS, DirectiveORG, DirectiveEQU, DirectiveDB,
      DirectiveDW, DirectiveDI,  DirectiveEND,
  };
  return table;
}

}  // namespace assembler
