#include "assembler/listing.h"

#include <algorithm>

#include "assembler/object_code.h"
#include "assembler/text.h"
#include "common/hex_text.h"

namespace assembler {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// The most that a row can take: the columns before the source text (the line
// number, the address, three byte cells, the cycles) and a whole source line
// with its line end; a row of further bytes.
constexpr std::size_t kRowRoom = 64 + kMaxSourceLine + 1 + kCrLf.size();
constexpr std::size_t kMoreBytesRoom = 32;
// An entry of the symbol table, with the line end of its row.
constexpr std::size_t kSymbolRoom = 32;
static_assert(kRowRoom <= common::OutputFile::kMaxReserve);

char* WriteText(char* out, std::string_view text) {
  return std::copy_n(text.data(), text.size(), out);
}
char* WriteCrLf(char* out) { return WriteText(out, kCrLf); }

// Three object-byte cells for the bytes from `first` (0-based) on.
char* WriteByteCells(char* out, const ObjectCode& code, std::uint32_t first, std::uint32_t stored) {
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
  common::OutputFile& list = as.outputs.ListFile;
  std::uint32_t stored = StoredObjectCount(as.code);
  const std::string_view line(as.scanner.SourceLine.data(), as.scanner.LineLength);

  // The row is built in place in the listing's buffer: the columns before
  // the source text, the text, the line end.
  char* p = list.Reserve(kRowRoom);
  p = WriteDecimal(p, as.run.LineNumber, 4);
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
  p = WriteShownLine(p, line);
  list.Commit(WriteCrLf(p));

  const Diagnostics& d = as.diagnostics;
  if (d.LineErrorCount > 0) {
    // The marker line, as long as the source line, under the source text.
    p = WriteText(list.Reserve(kRowRoom), "*****                  ");
    list.Commit(WriteCrLf(WriteShownLine(p, d.MarkerLine)));
    list.Write("***** ");
    list.Write(d.LineErrorMessage);
    list.Write(kCrLf);
  }

  for (std::uint32_t first = 3; first < stored; first += 3) {
    p = std::fill_n(list.Reserve(kMoreBytesRoom), 10, ' ');
    list.Commit(WriteCrLf(WriteByteCells(p, as.code, first, stored)));
  }
}

void WriteSymbolTable(Assembler& as) {
  common::OutputFile& list = as.outputs.ListFile;
  const SymbolTable& symbols = as.labels.Symbols;
  char* p = WriteText(list.Reserve(kRowRoom), "********** SYMBOLTABLE (");
  p = WriteDecimal(p, static_cast<std::uint32_t>(symbols.Count()));
  list.Commit(WriteCrLf(WriteText(p, " symbols) **********")));
  // Four entries a row, each a name right-aligned in 10 columns, " :" and
  // the value.
  static_assert(kSymbolSignificance <= 10);
  for (std::size_t i = 1; i <= symbols.Count(); ++i) {
    const Symbol& s = symbols.At(static_cast<int>(i));
    p = std::fill_n(list.Reserve(kSymbolRoom), 10 - s.name.size(), ' ');
    p = WriteText(p, s.name);
    p = WriteText(p, " :");
    p = common::WriteHexWord(p, s.value.value);
    if (i % 4 == 0) p = WriteCrLf(p);
    list.Commit(p);
  }
  list.Write(kCrLf);
}

}  // namespace assembler
