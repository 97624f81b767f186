#include "assembler/line_assembly.h"

#include "assembler/diagnostics.h"
#include "assembler/hex_writer.h"
#include "assembler/keywords.h"
#include "assembler/object_code.h"
#include "assembler/scanner.h"

namespace assembler {

namespace {

void TakeLabel(Assembler& as) {
  SkipAcceptChar(as, ':');
  int index = as.Symbols.Find(as.TokenText);
  if (as.Pass == 1) {
    if (index < 0) {
      as.LabelIndex = as.Symbols.Add(as.TokenText);
      as.Symbols.At(as.LabelIndex).defined = false;
    }
    return;
  }
  if (index < 0) {
    ReportError(as, 1, "internal table find error");
    return;
  }
  as.LabelIndex = index;
  Symbol& symbol = as.Symbols.At(index);
  if (symbol.defined) ReportError(as, 1, "double defined label");
  symbol.defined = true;
}

}  // namespace

void AssembleLine(Assembler& as) {
  as.LabelIndex = -1;
  as.ReserveCount = 0;
  as.ObjectCount = 0;
  as.LineCycles = -1;

  if (ReadIdentifier(as)) TakeLabel(as);

  SkipBlanks(as);
  if (SkipReadIdentifier(as)) {
    if (!DirectiveLookup(as)) MnemonicLookup(as);
  }

  SkipBlanks(as);
  // Only the end mark after the text ends the line: a character of code 17
  // inside the text stops every scan, but the text after it was not assembled.
  char c = CurrentChar(as);
  bool at_end = c == kLineSentinel && as.Cursor + 1 >= as.LineLength;
  if (!at_end && c != ';') ReportError(as, 1, "invalid line");
  // A line cut to the line limit did not assemble what the source holds.
  if (as.LineCut) ReportError(as, 1, "line too long");

  if (as.LabelIndex != -1) as.Symbols.At(as.LabelIndex).value = as.LocationCounter;

  if (as.Pass == 2) {
    std::uint32_t stored = StoredObjectCount(as);
    for (std::uint32_t i = 0; i < stored; ++i) {
      PutHexByte(as, as.ObjectBuffer[i],
                 static_cast<std::uint16_t>(as.LocationCounter.value + i));
    }
  }

  as.ByteTotal += as.ObjectCount;
  as.LocationCounter.value =
      static_cast<std::uint16_t>(as.LocationCounter.value + as.ReserveCount + as.ObjectCount);
}

}  // namespace assembler
