#include "assembler/driver.h"

#include "assembler/diagnostics.h"
#include "assembler/hex_writer.h"
#include "assembler/keywords.h"
#include "assembler/line_assembly.h"
#include "assembler/listing.h"
#include "assembler/scanner.h"
#include "common/command_line.h"
#include "common/file_names.h"
#include "common/program_stop.h"

namespace assembler {
namespace {

struct Option {
  std::string_view word;
  bool Options::*flag;
  bool value;
  common::OptionHelp help;
};

constexpr Option kOptions[] = {
    {.word = "-NOLIST",
     .flag = &Options::ListFileEnabled,
     .value = false,
     .help = {.form = "-NOLIST", .text = "write no listing"}},
    {.word = "-NOHEX",
     .flag = &Options::HexFileEnabled,
     .value = false,
     .help = {.form = "-NOHEX", .text = "write no hex file; an existing one is left alone"}},
    {.word = "-NOSYMTAB",
     .flag = &Options::SymbolListEnabled,
     .value = false,
     .help = {.form = "-NOSYMTAB", .text = "leave the symbol table out of the listing"}},
    {.word = "-INTEL",
     .flag = &Options::IntelFormat,
     .value = true,
     .help = {.form = "-INTEL",
              .text = "write the hex file in Intel HEX instead of the plain format"}},
    {.word = "-SFR",
     .flag = &Options::SfrNames,
     .value = true,
     .help = {.form = "-SFR", .text = "predefine the standard 8051 register and bit names"}},
    {.word = "-GNU",
     .flag = &Options::GnuDiagnostics,
     .value = true,
     .help = {.form = "-GNU",
              .text =
                  "also write each error to standard error as FILE:LINE:COLUMN: error: MESSAGE"}},
};

constexpr common::ProgramHelp kHelp = {
    .name = "quarbo",
    .synopsis = "[-NOLIST] [-NOHEX] [-NOSYMTAB] [-INTEL] [-SFR] [-GNU] name[.A51]",
    .summary = "Assembles name.A51 into the listing name.LST and the hex file name.HEX.",
};

std::string FileName(const Assembler& as, std::string_view extension) {
  return as.options.BaseName + std::string(extension);
}

// A file the assembler writes: spelled like the source as it was found.
std::string OutputFileName(const Assembler& as, std::string_view extension) {
  return common::NameForNewFileFrom(*as.source.files, FileName(as, extension),
                                    FileName(as, ".A51"));
}

void WriteNumber(Assembler& as, std::uint32_t n) { as.outputs.console->Write(std::to_string(n)); }

// Opens the source from its start; SourceFile.IsOpen() tells whether it was
// found.
void OpenSource(Assembler& as) {
  as.source.SourceName = common::FindExistingFile(*as.source.files, FileName(as, ".A51"));
  as.source.SourceFile.Open(*as.source.files, as.source.SourceName);
}

// One pass over the source, which the caller has opened if it could. The
// hex file is created only once the source is open, so that a source that
// is not there leaves an existing hex file as it was.
void RunPass(Assembler& as) {
  as.outputs.console->Write(as.run.Pass == 1 ? " pass 1" : " pass 2\n");
  if (as.run.Pass == 2) ResetHexWriter(as);
  if (!as.source.SourceFile.IsOpen()) {
    as.outputs.console->Write("INPUT FILE NOT FOUND\n");
    if (as.run.Pass == 2) ReportFileError(as, "INPUT FILE NOT FOUND");
    as.diagnostics.ErrorCount = 1;
    as.run.ExitCode = 1;
    return;
  }
  if (as.run.Pass == 2 && as.options.HexFileEnabled) {
    as.outputs.HexFile.Create(*as.source.files, OutputFileName(as, ".HEX"));
  }
  while (ReadSourceLine(as)) {
    std::uint16_t address = as.code.LocationCounter.value;
    AssembleLine(as);
    if (as.run.Pass == 2 && as.options.ListFileEnabled) WriteListingRows(as, address);
    if (as.run.EndOfSource) break;
  }
}

// The listing and the hex file that the run created.
void FinishOutputFiles(Assembler& as) {
  if (as.outputs.ListFile.IsOpen()) {
    if (as.options.SymbolListEnabled) WriteSymbolTable(as);
    as.outputs.ListFile.Close();
    as.outputs.console->Write("LISTFILE written...");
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
      as.options.*option.flag = option.value;
      return;
    }
  }
  // Every other word that begins with "-" is a mistake, not a name: a file
  // of such a name is reached as ./-NAME.
  if (upper.starts_with('-')) throw common::ProgramStop(1, common::UnknownOptionMessage(upper));
  as.options.BaseName = common::WithoutExtension(upper, ".A51");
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
  if (!as.source.SourceFile.ReadLine(as.scanner.SourceLine.data(), length)) {
    as.outputs.console->Write("EOF ENCOUNTERED");
    as.run.EndOfSource = true;
    return false;
  }
  StartSourceLine(as.scanner, length, as.source.SourceFile.LastLineCut());
  as.diagnostics.LineErrorCount = 0;
  ++as.run.LineNumber;
  return true;
}

void Assemble(Assembler& as) {
  // The source is opened for pass 1 before anything is created: a run that
  // does not find it leaves every file as it was.
  OpenSource(as);
  if (as.source.SourceFile.IsOpen() && as.options.ListFileEnabled) {
    as.outputs.ListFile.Create(*as.source.files, OutputFileName(as, ".LST"));
    WriteListingHeader(as);
  }
  as.outputs.console->Write("\nQUARBO 2.7.1992 of file (" + as.options.BaseName + ") start ");
  as.labels.Symbols.Clear();
  as.diagnostics.ErrorCount = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    StartPass(as, pass);
    if (pass == 2) OpenSource(as);
    RunPass(as);
  }
  FinishOutputFiles(as);
  // The source that the last pass read; none when it was not found.
  if (!as.source.SourceFile.IsOpen()) return;
  as.source.SourceFile.Close();
  as.outputs.console->Write("\n (");
  WriteNumber(as, as.run.LineNumber);
  as.outputs.console->Write(" lines, ");
  WriteNumber(as, as.diagnostics.ErrorCount);
  as.outputs.console->Write(" errors, ");
  WriteNumber(as, as.run.ByteTotal);
  as.outputs.console->Write(" bytes)\n");
}

int RunQuarbo(Assembler& as, const std::vector<std::string>& words) {
  as.run.ExitCode = 0;
  InitMnemonics(as.dictionary);
  InitDirectives(as.dictionary);
  as.options.BaseName = "tst1";
  ParseCommandLine(as, words);
  Assemble(as);
  if (as.diagnostics.ErrorCount > 0) as.run.ExitCode = 1;
  as.outputs.console->Write("QUARBO exitcode=" + std::to_string(as.run.ExitCode) + "\n");
  return as.run.ExitCode;
}

}  // namespace assembler
