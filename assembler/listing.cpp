#include "assembler/listing.h"

namespace assembler {
namespace {

// A row of further bytes; an entry of the symbol table with the line end of
// its row.
constexpr std::size_t kMoreBytesRoom = 32;
constexpr std::size_t kSymbolRoom = 32;

}  // namespace

void Listing::Create(common::FileSystem& files, const std::string& name,
                     std::string_view base_name) {
  file_.Create(files, name);
  std::string header = "****** LISTING of QUARBO (" + std::string(base_name) + ") ******\r\n";
  header += "LINE LOC  OBJ        T        SOURCE\r\n";
  file_.Write(header);
}

void Listing::WriteFurtherRows(const Diagnostics& d, std::uint32_t count) {
  if (d.LineErrorCount > 0) {
    // The marker line, as long as the source line, under the source text.
    char* p = WriteText(file_.Reserve(kRowRoom), "*****                  ");
    file_.Commit(WriteText(WriteShownLine(p, d.MarkerLine), kCrLf));
    file_.Write("***** ");
    file_.Write(d.LineErrorMessage);
    file_.Write(kCrLf);
  }
  for (std::uint32_t first = 3; first < count; first += 3) {
    char* p = std::fill_n(file_.Reserve(kMoreBytesRoom), 10, ' ');
    file_.Commit(WriteText(WriteByteCells(p, bytes_.data(), count, first), kCrLf));
  }
}

void Listing::WriteSymbolTable(const SymbolTable& symbols) {
  // "SYMBOLTABLE": kept as the original writes it.
  char* p = WriteText(file_.Reserve(kRowRoom), "********** SYMBOLTABLE (");
  p = WriteDecimal(p, static_cast<std::uint32_t>(symbols.Count()));
  file_.Commit(WriteText(WriteText(p, " symbols) **********"), kCrLf));
  // Four entries a row, each a name right-aligned in 10 columns, " :" and
  // the value.
  static_assert(kSymbolSignificance <= 10);
  for (std::size_t i = 1; i <= symbols.Count(); ++i) {
    const Symbol& s = symbols.At(static_cast<int>(i));
    p = std::fill_n(file_.Reserve(kSymbolRoom), 10 - s.name.size(), ' ');
    p = WriteText(p, s.name);
    p = WriteText(p, " :");
    p = common::WriteHexWord(p, s.value.value);
    if (i % 4 == 0) p = WriteText(p, kCrLf);
    file_.Commit(p);
  }
  file_.Write(kCrLf);
}

}  // namespace assembler
