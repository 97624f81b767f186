#pragma once
// The whole state of one run of the assembler. Every procedure of the
// assembler works on one Assembler; tests make a fresh one for each case.

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "assembler/symbol_table.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/output_file.h"
#include "common/text_line.h"

namespace assembler {

struct Assembler;
using Handler = void (*)(Assembler&);

// End mark of every source line; no character class contains it.
inline constexpr char kLineSentinel = 0x11;
// A source line keeps at most this many characters before its end mark.
inline constexpr std::size_t kMaxSourceLine = 255;
inline constexpr std::size_t kMaxTokenText = 100;
inline constexpr std::size_t kObjectBufferSize = 200;
// Handler numbers of the keyword dictionary: 0 to kMnemonicCount - 1 for the
// instruction mnemonics, 0 to kDirectiveCount - 1 for the directives.
inline constexpr std::size_t kMnemonicCount = 44;
inline constexpr std::size_t kDirectiveCount = 7;

struct KeywordNode {
  KeywordNode* next = nullptr;
  KeywordNode* child = nullptr;
  char ch = 0;
  std::int32_t number = -1;
};

struct HexRecord {
  std::array<std::uint8_t, 16> data{};
  std::uint16_t count = 0;
  std::uint16_t start = 0;
  std::uint16_t next = 0;
};

struct Assembler {
  // Console for the banner, the errors and the summary.
  common::Console* console = nullptr;

  // Command line.
  std::string BaseName = "tst1";
  bool ListFileEnabled = true;
  bool HexFileEnabled = true;
  bool SymbolListEnabled = true;
  bool IntelFormat = false;
  int ExitCode = 0;

  // Files: the source, the listing and the hex file are in `files`.
  common::FileSystem* files = nullptr;
  common::TextReader SourceFile;
  common::OutputFile ListFile;
  common::OutputFile HexFile;
  bool SourceOpened = false;  // in the current pass

  // Pass and counts. The counts are kept wide so that the listing and the
  // summary show true values for sources of any size.
  int Pass = 1;
  std::uint32_t LineNumber = 0;
  std::uint32_t ByteTotal = 0;
  std::uint32_t ErrorCount = 0;
  bool EndOfSource = false;

  // Scanner: the line with its end mark, and the position of the next
  // character to examine (0-based).
  std::array<char, kMaxSourceLine + 1> SourceLine{};
  std::size_t LineLength = 0;  // characters in SourceLine, end mark included
  std::size_t Cursor = 0;
  std::string TokenText;
  bool LineCut = false;  // the source line was longer than the line limit

  // Symbols.
  SymbolTable Symbols;

  // Line assembly.
  ExprValue LocationCounter{0, true};
  std::array<std::uint8_t, kObjectBufferSize> ObjectBuffer{};
  std::uint32_t ObjectCount = 0;
  std::uint16_t ReserveCount = 0;
  int LabelIndex = -1;
  int LineCycles = -1;
  std::uint32_t LineErrorCount = 0;
  std::string LineErrorMessage;
  std::string MarkerLine;

  // Keyword dictionary.
  KeywordNode* MnemonicTrie = nullptr;
  KeywordNode* DirectiveTrie = nullptr;
  std::array<Handler, kMnemonicCount> MnemonicHandlers{};
  std::array<Handler, kDirectiveCount> DirectiveHandlers{};
  std::deque<KeywordNode> KeywordNodes;  // storage of both tries' nodes

  // Directives.
  ExprValue DirectiveValue;

  // Hex writer.
  HexRecord PendingRecord;

  // Text buffers for console reports, listing rows and hex lines, kept to
  // avoid allocating per line.
  std::string Scratch;
  std::string ListingRow;
  std::string HexLine;
};

}  // namespace assembler
