#include "assembler/line_assembly.h"

#include "assembler/diagnostics.h"
#include "assembler/hex_writer.h"
#include "assembler/keywords.h"
#include "assembler/object_code.h"
#include "assembler/scanner.h"

namespace assembler {

namespace {

void TakeLabel(Assembler& as) {
  Labels& labels = as.labels;
  SkipAcceptChar(as.scanner, ':');
  int index = labels.Symbols.Find(as.scanner.TokenText);
  if (as.run.Pass == 1) {
    if (index < 0) {
      labels.LabelIndex = labels.Symbols.Add(as.scanner.TokenText);
      labels.Symbols.At(labels.LabelIndex).defined = false;
    }
    return;
  }
  if (index < 0) {
    ReportError(as, 1, "internal table find error");
    return;
  }
  labels.LabelIndex = index;
  Symbol& symbol = labels.Symbols.At(index);
  if (symbol.defined) ReportError(as, 1, "double defined label");
  symbol.defined = true;
}

}  // namespace

void StartPass(Assembler& as, int pass) {
  as.run.Pass = pass;
  as.run.ByteTotal = 0;
  as.run.LineNumber = 0;
  as.run.EndOfSource = false;
  as.code.LocationCounter = ExprValue{0, true};
}

void AssembleLine(Assembler& as) {
  Scanner& s = as.scanner;
  ObjectCode& code = as.code;
  as.labels.LabelIndex = -1;
  code.ReserveCount = 0;
  code.ObjectCount = 0;
  code.LineCycles = -1;

  if (ReadIdentifier(s)) TakeLabel(as);

  SkipBlanks(s);
  if (SkipReadIdentifier(s)) {
    if (!DirectiveLookup(as)) MnemonicLookup(as);
  }

  SkipBlanks(s);
  // Only the end mark after the text ends the line: a character of code 17
  // inside the text stops every scan, but the text after it was not assembled.
  char c = CurrentChar(s);
  bool at_end = c == kLineSentinel && s.Cursor + 1 >= s.LineLength;
  if (!at_end && c != ';') ReportError(as, 1, "invalid line");
  // A line cut to the line limit did not assemble what the source holds.
  if (s.LineCut) ReportError(as, 1, "line too long");

  if (as.labels.LabelIndex != -1) {
    as.labels.Symbols.At(as.labels.LabelIndex).value = code.LocationCounter;
  }

  if (as.run.Pass == 2) {
    std::uint32_t stored = StoredObjectCount(code);
    for (std::uint32_t i = 0; i < stored; ++i) {
      PutHexByte(as, code.ObjectBuffer[i],
                 static_cast<std::uint16_t>(code.LocationCounter.value + i));
    }
  }

  as.run.ByteTotal += code.ObjectCount;
  code.LocationCounter.value =
      static_cast<std::uint16_t>(code.LocationCounter.value + code.ReserveCount + code.ObjectCount);
}

}  // namespace assembler
