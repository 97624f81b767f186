#include "assembler/driver.h"

#include "assembler/hex_writer.h"
#include "assembler/keywords.h"
#include "assembler/line_assembly.h"
#include "assembler/listing.h"
#include "assembler/scanner.h"
#include "common/command_line.h"
#include "common/file_names.h"

namespace assembler {
namespace {

// The name proper (after any directory) keeps at most this many characters.
constexpr std::size_t kMaxBaseName = 14;

struct Option {
  std::string_view word;
  bool Assembler::*flag;
  bool value;
  common::OptionHelp help;
};

constexpr Option kOptions[] = {
    {.word = "-NOLIST",
     .flag = &Assembler::ListFileEnabled,
     .value = false,
     .help = {.form = "-NOLIST", .text = "write no listing"}},
    {.word = "-NOHEX",
     .flag = &Assembler::HexFileEnabled,
     .value = false,
     .help = {.form = "-NOHEX", .text = "write no hex file; an existing one is left alone"}},
    {.word = "-NOSYMTAB",
     .flag = &Assembler::SymbolListEnabled,
     .value = false,
     .help = {.form = "-NOSYMTAB", .text = "leave the symbol table out of the listing"}},
    {.word = "-INTEL",
     .flag = &Assembler::IntelFormat,
     .value = true,
     .help = {.form = "-INTEL", .text = "write the hex file in Intel HEX instead of the plain format"}},
};

constexpr common::ProgramHelp kHelp = {
    .name = "quarbo",
    .synopsis = "[-NOLIST] [-NOHEX] [-NOSYMTAB] [-INTEL] name",
    .summary = "Assembles name.A51 into the listing name.LST and the hex file name.HEX.",
};

std::string FileName(const Assembler& as, std::string_view extension) {
  return as.BaseName + std::string(extension);
}

// A file the assembler writes: spelled like the source as it was found.
std::string OutputFileName(const Assembler& as, std::string_view extension) {
  return common::NameForNewFileFrom(*as.files, FileName(as, extension), FileName(as, ".A51"));
}

void WriteNumber(Assembler& as, std::uint32_t n) { as.console->Write(std::to_string(n)); }

bool OpenSource(Assembler& as) {
  return as.SourceFile.Open(*as.files, common::FindExistingFile(*as.files, FileName(as, ".A51")));
}

void RunPass(Assembler& as) {
  as.console->Write(as.Pass == 1 ? " pass 1" : " pass 2\n");
  if (as.Pass == 2) {
    ResetHexWriter(as);
    if (as.HexFileEnabled) as.HexFile.Create(*as.files, OutputFileName(as, ".HEX"));
  }
  as.ByteTotal = 0;
  as.LocationCounter = ExprValue{0, true};
  as.SourceOpened = OpenSource(as);
  if (!as.SourceOpened) {
    as.console->Write("INPUT FILE NOT FOUND\n");
    as.ErrorCount = 1;
    as.ExitCode = 1;
    return;
  }
  as.LineNumber = 0;
  as.EndOfSource = false;
  while (ReadSourceLine(as)) {
    std::uint16_t address = as.LocationCounter.value;
    AssembleLine(as);
    if (as.Pass == 2 && as.ListFileEnabled) WriteListingRows(as, address);
    if (as.EndOfSource) break;
  }
}

void FinishOutputFiles(Assembler& as) {
  if (as.ListFileEnabled) {
    if (as.SymbolListEnabled) WriteSymbolTable(as);
    as.ListFile.Close();
    as.console->Write("LISTFILE written...");
  }
  FinishHexFile(as);
}

}  // namespace

std::string UsageText() {
  std::vector<common::OptionHelp> lines;
  for (const Option& option : kOptions) lines.push_back(option.help);
  return common::UsageText(kHelp, lines);
}

void ParseArgument(Assembler& as, std::string_view word) {
  std::string upper = common::UpperCaseWord(word);
  for (const Option& option : kOptions) {
    if (upper == option.word) {
      as.*option.flag = option.value;
      return;
    }
  }
  std::size_t name_start = upper.rfind('/');
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  if (upper.size() - name_start > kMaxBaseName) upper.resize(name_start + kMaxBaseName);
  as.BaseName = upper;
}

void ParseCommandLine(Assembler& as, const std::vector<std::string>& words) {
  for (const std::string& arg : words) {
    // Words are separated by any character up to code 32.
    std::size_t i = 0;
    while (i < arg.size()) {
      while (i < arg.size() && static_cast<unsigned char>(arg[i]) <= 32) ++i;
      std::size_t start = i;
      while (i < arg.size() && static_cast<unsigned char>(arg[i]) > 32) ++i;
      if (i > start) ParseArgument(as, std::string_view(arg).substr(start, i - start));
    }
  }
}

bool ReadSourceLine(Assembler& as) {
  // The line goes straight into SourceLine, which has room for the longest
  // line and its end mark.
  static_assert(kMaxSourceLine >= common::kMaxLineLength);
  std::size_t length = 0;
  if (!as.SourceFile.ReadLine(as.SourceLine.data(), length)) {
    as.console->Write("EOF ENCOUNTERED");
    as.EndOfSource = true;
    return false;
  }
  StartSourceLine(as, length, as.SourceFile.LastLineCut());
  as.LineErrorCount = 0;
  ++as.LineNumber;
  return true;
}

void Assemble(Assembler& as) {
  if (as.ListFileEnabled) {
    as.ListFile.Create(*as.files, OutputFileName(as, ".LST"));
    WriteListingHeader(as);
  }
  as.console->Write("\nQUARBO 2.7.1992 of file (" + as.BaseName + ") start ");
  as.Symbols.Clear();
  as.ErrorCount = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    as.Pass = pass;
    RunPass(as);
  }
  FinishOutputFiles(as);
  if (!as.SourceOpened) return;
  as.SourceFile.Close();
  as.console->Write("\n (");
  WriteNumber(as, as.LineNumber);
  as.console->Write(" lines, ");
  WriteNumber(as, as.ErrorCount);
  as.console->Write(" errors, ");
  WriteNumber(as, as.ByteTotal);
  as.console->Write(" bytes)\n");
}

int RunQuarbo(Assembler& as, const std::vector<std::string>& words) {
  as.ExitCode = 0;
  InitMnemonics(as);
  InitDirectives(as);
  as.BaseName = "tst1";
  ParseCommandLine(as, words);
  Assemble(as);
  if (as.ErrorCount > 0) as.ExitCode = 1;
  as.console->Write("QUARBO exitcode=" + std::to_string(as.ExitCode) + "\n");
  return as.ExitCode;
}

}  // namespace assembler
