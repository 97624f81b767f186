#include "assembler/driver.h"

#include "assembler/diagnostics.h"
#include "assembler/keywords.h"
#include "assembler/line_assembly.h"
#include "assembler/options.h"
#include "common/file_names.h"

namespace assembler {
namespace {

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
  as.diagnostics.SourceName = common::FindExistingFile(*as.source.files, FileName(as, ".A51"));
  as.source.SourceFile.Open(*as.source.files, as.diagnostics.SourceName);
}

// The source file pass by pass, as the run opens it: the pass on the
// console, the source opened again for pass 2, and the hex file created once
// the source is open, so that a source that is not there leaves an existing
// hex file as it was.
class SourceFileLines {
 public:
  explicit SourceFileLines(Assembler& as) : as_(as) {}

  bool StartPass(int pass) {
    if (pass == 2) OpenSource(as_);
    as_.outputs.console->Write(pass == 1 ? " pass 1" : " pass 2\n");
    if (!as_.source.SourceFile.IsOpen()) {
      as_.outputs.console->Write("INPUT FILE NOT FOUND\n");
      if (pass == 2) ReportFileError(as_.diagnostics, "INPUT FILE NOT FOUND");
      as_.diagnostics.ErrorCount = 1;
      as_.run.ExitCode = 1;
      return false;
    }
    if (pass == 2 && as_.options.HexFileEnabled) {
      as_.outputs.hex.Create(*as_.source.files, OutputFileName(as_, ".HEX"),
                             as_.options.IntelFormat);
    }
    return true;
  }

  bool ReadLine(Scanner& scanner) {
    return ReadSourceLine(as_.source.SourceFile, scanner, *as_.outputs.console);
  }

 private:
  Assembler& as_;
};

// The object code of pass 2 to the listing and the hex file, each when the
// run writes it.
class OutputFiles final : public ObjectSink {
 public:
  explicit OutputFiles(Outputs& outputs) : outputs_(outputs) {}

  void PutByte(std::uint8_t value, std::uint16_t address) override {
    if (outputs_.hex.IsOpen()) outputs_.hex.PutByte(value, address);
    if (outputs_.listing.IsOpen()) outputs_.listing.PutByte(value, address);
  }
  void EndLine(const LineContext& line, const ObjectCode& code, std::uint16_t address) override {
    if (outputs_.listing.IsOpen()) outputs_.listing.EndLine(line, code, address);
  }

 private:
  Outputs& outputs_;
};

// The listing and the hex file that the run created.
void FinishOutputFiles(Assembler& as) {
  if (as.outputs.listing.IsOpen()) {
    if (as.options.SymbolListEnabled) as.outputs.listing.WriteSymbolTable(as.labels.Symbols);
    as.outputs.listing.Close();
    // "LISTFILE": kept as the original writes it.
    as.outputs.console->Write("LISTFILE written...");
  }
  as.outputs.hex.Finish(*as.outputs.console);
}

void Assemble(Assembler& as) {
  // The source is opened for pass 1 before anything is created: a run that
  // does not find it leaves every file as it was.
  OpenSource(as);
  if (as.source.SourceFile.IsOpen() && as.options.ListFileEnabled) {
    as.outputs.listing.Create(*as.source.files, OutputFileName(as, ".LST"), as.options.BaseName);
  }
  as.outputs.console->Write("\nQUARBO 2.7.1992 of file (" + as.options.BaseName + ") start ");
  SourceFileLines lines(as);
  OutputFiles outputs(as.outputs);
  RunPasses(as, lines, outputs);
  FinishOutputFiles(as);
  // The source that the last pass read; none when it was not found.
  if (!as.source.SourceFile.IsOpen()) return;
  as.source.SourceFile.Close();
  as.outputs.console->Write("\n (");
  WriteNumber(as, as.run.LineNumber);
  as.outputs.console->Write(" lines, ");
  WriteNumber(as, as.diagnostics.ErrorCount);
  // " errors, " also after a count of 1: kept as the original writes it.
  as.outputs.console->Write(" errors, ");
  WriteNumber(as, as.run.ByteTotal);
  as.outputs.console->Write(" bytes)\n");
}

}  // namespace

bool ReadSourceLine(common::TextReader& file, Scanner& scanner, common::Console& console) {
  // The line goes straight into SourceLine, which has room for the longest
  // line and its end mark.
  static_assert(kMaxSourceLine >= common::kMaxLineLength);
  std::size_t length = 0;
  if (!file.ReadLine(scanner.SourceLine.data(), length)) {
    console.Write("EOF ENCOUNTERED");
    return false;
  }
  StartSourceLine(scanner, length, file.LastLineCut());
  return true;
}

int RunQuarbo(Assembler& as, const std::vector<std::string>& words) {
  as.run.ExitCode = 0;
  InitMnemonics(as.dictionary);
  InitDirectives(as.dictionary);
  as.options.BaseName = "tst1";
  ParseCommandLine(as.options, words);
  as.diagnostics.console = as.outputs.console;
  as.diagnostics.GnuErrors = as.options.GnuDiagnostics ? as.outputs.errors : nullptr;
  Assemble(as);
  if (as.diagnostics.ErrorCount > 0) as.run.ExitCode = 1;
  // "exitcode": kept as the original writes it.
  as.outputs.console->Write("QUARBO exitcode=" + std::to_string(as.run.ExitCode) + "\n");
  return as.run.ExitCode;
}

}  // namespace assembler
