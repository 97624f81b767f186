#pragma once
// The whole state of one run of the assembler, in named parts. Every
// procedure of the assembler works on one Assembler, or on the one part it
// needs; tests make a fresh one for each case.

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "assembler/scanner.h"
#include "assembler/symbol_table.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/output_file.h"
#include "common/text_line.h"

namespace assembler {

struct Assembler;
using Handler = void (*)(Assembler&);

inline constexpr std::size_t kObjectBufferSize = 200;
// Handler numbers of the keyword dictionary: 0 to kMnemonicCount - 1 for the
// instruction mnemonics, 0 to kDirectiveCount - 1 for the directives.
inline constexpr std::size_t kMnemonicCount = 44;
inline constexpr std::size_t kDirectiveCount = 7;

// The command line.
struct Options {
  std::string BaseName = "tst1";
  bool ListFileEnabled = true;
  bool HexFileEnabled = true;
  bool SymbolListEnabled = true;
  bool IntelFormat = false;
  bool SfrNames = false;        // -SFR: the standard 8051 names predefined
  bool GnuDiagnostics = false;  // -GNU: each error also on standard error
};

// The pass and its counts. The counts are kept wide so that the listing and
// the summary show true values for sources of any size.
struct RunState {
  int Pass = 1;
  std::uint32_t LineNumber = 0;
  std::uint32_t ByteTotal = 0;
  bool EndOfSource = false;
  int ExitCode = 0;
};

// The source file, opened afresh in each pass, and the files the run works
// with: the source is read from them, the listing and the hex file are
// created in them.
struct Source {
  common::FileSystem* files = nullptr;
  common::TextReader SourceFile;  // open while a pass found the source
  std::string SourceName;         // the path it was opened under (or looked for)
};

// The labels and the current line's label.
struct Labels {
  SymbolTable Symbols;
  int LabelIndex = -1;
};

// The current line's address, its object bytes, what DS reserves and the
// instruction's machine cycles.
struct ObjectCode {
  ExprValue LocationCounter{0, true};
  std::array<std::uint8_t, kObjectBufferSize> ObjectBuffer{};
  std::uint32_t ObjectCount = 0;
  std::uint16_t ReserveCount = 0;
  int LineCycles = -1;
};

// The errors of the run and the first error of the current line.
struct Diagnostics {
  std::uint32_t ErrorCount = 0;  // lines with an error
  std::uint32_t LineErrorCount = 0;
  std::string LineErrorMessage;
  std::string MarkerLine;
  std::string Scratch;  // the console's report, kept to avoid allocating
};

struct KeywordNode {
  KeywordNode* next = nullptr;
  KeywordNode* child = nullptr;
  char ch = 0;
  std::int32_t number = -1;
};

// The keyword tries and the handlers under their numbers.
struct Dictionary {
  KeywordNode* MnemonicTrie = nullptr;
  KeywordNode* DirectiveTrie = nullptr;
  std::array<Handler, kMnemonicCount> MnemonicHandlers{};
  std::array<Handler, kDirectiveCount> DirectiveHandlers{};
  std::deque<KeywordNode> KeywordNodes;  // storage of both tries' nodes
};

struct HexRecord {
  std::array<std::uint8_t, 16> data{};
  std::uint16_t count = 0;
  std::uint16_t start = 0;
  std::uint16_t next = 0;
};

// Where the results go: the console for the banner, the errors and the
// summary; standard error for the errors with -GNU; the listing; the hex
// file with its pending record. The listing's rows are built in the
// listing's own buffer; the hex file's line is kept to avoid allocating per
// record.
struct Outputs {
  common::Console* console = nullptr;
  common::Console* errors = nullptr;
  common::OutputFile ListFile;
  common::OutputFile HexFile;
  HexRecord PendingRecord;
  std::string HexLine;
};

struct Assembler {
  Options options;
  RunState run;
  Source source;
  Scanner scanner;
  Labels labels;
  ObjectCode code;
  Diagnostics diagnostics;
  Dictionary dictionary;
  Outputs outputs;
};

}  // namespace assembler
