#include "assembler/listing.h"

#include <algorithm>

#include "assembler/object_code.h"
#include "assembler/text.h"
#include "common/hex_text.h"

namespace assembler {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Three object-byte cells for the bytes from `first` (0-based) on.
char* WriteByteCells(char* out, const Assembler& as, std::uint32_t first, std::uint32_t stored) {
  for (std::uint32_t i = first; i < first + 3; ++i) {
    if (i < stored) {
      out = common::WriteHexByte(out, as.ObjectBuffer[i]);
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
  std::string header = "****** LISTING of QUARBO (" + as.BaseName + ") ******\r\n";
  header += "LINE LOC  OBJ        T        SOURCE\r\n";
  as.ListFile.Write(header);
}

void WriteListingRows(Assembler& as, std::uint16_t address) {
  std::string& row = as.ListingRow;
  row.clear();
  std::uint32_t stored = StoredObjectCount(as);

  // The columns before the source text, built in place.
  char cells[64];
  char* p = WriteDecimal(cells, as.LineNumber, 4);
  *p++ = ' ';
  p = common::WriteHexWord(p, address);
  *p++ = ' ';
  p = WriteByteCells(p, as, 0, stored);
  if (as.LineCycles > 0) {
    *p++ = '[';
    p = WriteDecimal(p, static_cast<std::uint32_t>(as.LineCycles));
    *p++ = ']';
  } else {
    p = std::fill_n(p, 3, ' ');
  }
  *p++ = ' ';
  row.append(cells, static_cast<std::size_t>(p - cells));
  AppendShownLine(row, std::string_view(as.SourceLine.data(), as.LineLength));
  row.append(kCrLf);

  if (as.LineErrorCount > 0) {
    row.append("*****                  ");
    AppendShownLine(row, as.MarkerLine);
    row.append(kCrLf);
    row.append("***** ");
    row.append(as.LineErrorMessage);
    row.append(kCrLf);
  }

  for (std::uint32_t first = 3; first < stored; first += 3) {
    char* end = WriteByteCells(std::fill_n(cells, 10, ' '), as, first, stored);
    row.append(cells, static_cast<std::size_t>(end - cells));
    row.append(kCrLf);
  }
  as.ListFile.Write(row);
}

void WriteSymbolTable(Assembler& as) {
  std::string& out = as.ListingRow;
  out.assign("********** SYMBOLTABLE (");
  AppendDecimal(out, static_cast<std::uint32_t>(as.Symbols.Count()));
  out.append(" symbols) **********");
  out.append(kCrLf);
  for (std::size_t i = 1; i <= as.Symbols.Count(); ++i) {
    const Symbol& s = as.Symbols.At(static_cast<int>(i));
    if (s.name.size() < 10) out.append(10 - s.name.size(), ' ');
    out.append(s.name);
    out.append(" :");
    common::AppendHexWord(out, s.value.value);
    if (i % 4 == 0) out.append(kCrLf);
    if (out.size() > 60000) {
      as.ListFile.Write(out);
      out.clear();
    }
  }
  out.append(kCrLf);
  as.ListFile.Write(out);
}

}  // namespace assembler
