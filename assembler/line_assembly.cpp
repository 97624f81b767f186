#include "assembler/line_assembly.h"

#include "assembler/diagnostics.h"

namespace assembler {
namespace {

void TakeLabel(StatementContext& ctx) {
  Labels& labels = ctx.labels;
  SkipAcceptChar(ctx.scanner, ':');
  int index = labels.Symbols.Find(ctx.scanner.TokenText);
  if (ctx.run.Pass == 1) {
    if (index < 0) {
      labels.LabelIndex = labels.Symbols.Add(ctx.scanner.TokenText);
      labels.Symbols.At(labels.LabelIndex).defined = false;
    }
    return;
  }
  if (index < 0) {
    ReportError(ctx, 1, "internal table find error");
    return;
  }
  labels.LabelIndex = index;
  Symbol& symbol = labels.Symbols.At(index);
  // "double defined": kept as the original writes it.
  if (symbol.defined) ReportError(ctx, 1, "double defined label");
  symbol.defined = true;
}

}  // namespace

void ResetPass(RunState& run, ObjectCode& code, int pass) {
  run.Pass = pass;
  run.ByteTotal = 0;
  run.LineNumber = 0;
  run.EndOfSource = false;
  code.LocationCounter = ExprValue{0, true};
}

void AssembleStatement(StatementContext& ctx, const Dictionary& dictionary) {
  Scanner& s = ctx.scanner;
  ObjectCode& code = ctx.code;
  ctx.labels.LabelIndex = -1;
  code.ReserveCount = 0;
  code.ObjectCount = 0;
  code.LineCycles = -1;

  if (ReadIdentifier(s)) TakeLabel(ctx);

  SkipBlanks(s);
  if (SkipReadIdentifier(s)) {
    if (!DirectiveLookup(dictionary, ctx)) MnemonicLookup(dictionary, ctx);
  }

  SkipBlanks(s);
  // Only the end mark after the text ends the line: a character of code 17
  // inside the text stops every scan, but the text after it was not assembled.
  char c = CurrentChar(s);
  bool at_end = c == kLineSentinel && s.Cursor + 1 >= s.LineLength;
  if (!at_end && c != ';') ReportError(ctx, 1, "invalid line");
  // A line cut to the line limit did not assemble what the source holds.
  if (s.LineCut) ReportError(ctx, 1, "line too long");

  if (ctx.labels.LabelIndex != -1) {
    ctx.labels.Symbols.At(ctx.labels.LabelIndex).value = code.LocationCounter;
  }
}

}  // namespace assembler
