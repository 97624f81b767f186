#include "assembler/listing.h"

#include <algorithm>
#include <charconv>

#include "common/hex_text.h"

namespace assembler {
namespace {

constexpr std::string_view kCrLf = "\r\n";

void AppendDecimal(std::string& out, std::uint32_t number, std::size_t width = 0) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  std::size_t n = static_cast<std::size_t>(end - digits);
  if (n < width) out.append(width - n, ' ');
  out.append(digits, n);
}

// Three object-byte cells for the bytes from `first` (0-based) on.
void AppendByteCells(std::string& out, const Assembler& as, std::uint32_t first,
                     std::uint32_t stored) {
  for (std::uint32_t i = first; i < first + 3; ++i) {
    if (i < stored) {
      common::AppendHexByte(out, as.ObjectBuffer[i]);
      out.push_back(' ');
    } else {
      out.append("   ");
    }
  }
}

// A line held with its end mark, written with the end mark as a blank.
void AppendShown(std::string& out, std::string_view line) {
  if (line.empty()) return;
  out.append(line.substr(0, line.size() - 1));
  out.push_back(' ');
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
  std::uint32_t stored = std::min<std::uint32_t>(as.ObjectCount, kObjectBufferSize);

  AppendDecimal(row, as.LineNumber, 4);
  row.push_back(' ');
  common::AppendHexWord(row, address);
  row.push_back(' ');
  AppendByteCells(row, as, 0, stored);
  if (as.LineCycles > 0) {
    row.push_back('[');
    AppendDecimal(row, static_cast<std::uint32_t>(as.LineCycles));
    row.push_back(']');
  } else {
    row.append("   ");
  }
  row.push_back(' ');
  AppendShown(row, std::string_view(as.SourceLine.data(), as.LineLength));
  row.append(kCrLf);

  if (as.LineErrorCount > 0) {
    row.append("*****                  ");
    AppendShown(row, as.MarkerLine);
    row.append(kCrLf);
    row.append("***** ");
    row.append(as.LineErrorMessage);
    row.append(kCrLf);
  }

  for (std::uint32_t first = 3; first < stored; first += 3) {
    row.append(10, ' ');
    AppendByteCells(row, as, first, stored);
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
