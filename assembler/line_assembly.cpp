#include "assembler/line_assembly.h"

#include <algorithm>

#include "assembler/hex_writer.h"
#include "assembler/keywords.h"
#include "assembler/listing.h"
#include "assembler/scanner.h"

namespace assembler {

void EmitByte(Assembler& as, std::uint16_t value) {
  ++as.ObjectCount;
  if (as.ObjectCount > kObjectBufferSize) {
    ReportError(as, 1, "internal buffer overflow");
    return;
  }
  std::uint8_t high = static_cast<std::uint8_t>(value >> 8);
  if (high != 0x00 && high != 0xFF) ReportError(as, 1, "range error");
  as.ObjectBuffer[as.ObjectCount - 1] = static_cast<std::uint8_t>(value & 0xFF);
}

void ReportError(Assembler& as, int level, std::string_view message) {
  if (as.Pass <= level) return;
  if (as.LineErrorCount == 0) {
    ++as.ErrorCount;
    std::string_view line(as.SourceLine.data(), as.LineLength);
    as.MarkerLine.assign(line);
    if (!as.MarkerLine.empty()) {
      std::size_t last = std::min(as.Cursor, as.MarkerLine.size() - 1);
      std::fill_n(as.MarkerLine.begin(), last + 1, '.');
    }
    as.LineErrorMessage.assign(message);

    std::string& out = as.Scratch;
    out.clear();
    AppendDecimal(out, as.LineNumber, 5);
    out.push_back(' ');
    AppendShownLine(out, line);
    out.append("\n      ");
    AppendShownLine(out, as.MarkerLine);
    out.append("\nERROR:");
    out.append(message);
    out.push_back('\n');
    as.console->Write(out);
  }
  ++as.LineErrorCount;
}

void SyntaxError(Assembler& as) { ReportError(as, 1, "syntax"); }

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
