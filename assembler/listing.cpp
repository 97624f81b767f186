#include "assembler/listing.h"

#include <algorithm>

#include "assembler/object_code.h"
#include "assembler/text.h"
#include "common/hex_text.h"

namespace assembler {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Three object-byte cells for the bytes from `first` (0-based) on.
char* WriteByteCells(char* out, const ObjectCode& code, std::uint32_t first,
                     std::uint32_t stored) {
  for (std::uint32_t i = first; i < first + 3; ++i) {
    if (i < stored) {
      out = common::WriteHexByte(out, code.ObjectBuffer[i]);
    } else {
      *out++ = ' ';
      *out++ = ' ';
    }
    *out++ = ' ';
  }
  return out;
}

}  // namespace

void WriteListingHeader(Assembler& as) {
  std::string header = "****** LISTING of QUARBO (" + as.options.BaseName + ") ******\r\n";
  header += "LINE LOC  OBJ        T        SOURCE\r\n";
  as.outputs.ListFile.Write(header);
}

void WriteListingRows(Assembler& as, std::uint16_t address) {
  std::string& row = as.outputs.ListingRow;
  row.clear();
  std::uint32_t stored = StoredObjectCount(as.code);

  // The columns before the source text, built in place.
  char cells[64];
  char* p = WriteDecimal(cells, as.run.LineNumber, 4);
  *p++ = ' ';
  p = common::WriteHexWord(p, address);
  *p++ = ' ';
  p = WriteByteCells(p, as.code, 0, stored);
  if (as.code.LineCycles > 0) {
    *p++ = '[';
    p = WriteDecimal(p, static_cast<std::uint32_t>(as.code.LineCycles));
    *p++ = ']';
  } else {
    p = std::fill_n(p, 3, ' ');
  }
  *p++ = ' ';
  row.append(cells, static_cast<std::size_t>(p - cells));
  AppendShownLine(row, std::string_view(as.scanner.SourceLine.data(), as.scanner.LineLength));
  row.append(kCrLf);

  const Diagnostics& d = as.diagnostics;
  if (d.LineErrorCount > 0) {
    row.append("*****                  ");
    AppendShownLine(row, d.MarkerLine);
    row.append(kCrLf);
    row.append("***** ");
    row.append(d.LineErrorMessage);
    row.append(kCrLf);
  }

  for (std::uint32_t first = 3; first < stored; first += 3) {
    char* end = WriteByteCells(std::fill_n(cells, 10, ' '), as.code, first, stored);
    row.append(cells, static_cast<std::size_t>(end - cells));
    row.append(kCrLf);
  }
  as.outputs.ListFile.Write(row);
}

void WriteSymbolTable(Assembler& as) {
  std::string& out = as.outputs.ListingRow;
  out.assign("********** SYMBOLTABLE (");
  const SymbolTable& symbols = as.labels.Symbols;
  AppendDecimal(out, static_cast<std::uint32_t>(symbols.Count()));
  out.append(" symbols) **********");
  out.append(kCrLf);
  for (std::size_t i = 1; i <= symbols.Count(); ++i) {
    const Symbol& s = symbols.At(static_cast<int>(i));
    if (s.name.size() < 10) out.append(10 - s.name.size(), ' ');
    out.append(s.name);
    out.append(" :");
    common::AppendHexWord(out, s.value.value);
    if (i % 4 == 0) out.append(kCrLf);
    if (out.size() > 60000) {
      as.outputs.ListFile.Write(out);
      out.clear();
    }
  }
  out.append(kCrLf);
  as.outputs.ListFile.Write(out);
}

}  // namespace assembler
