#include "testing/source_assembly.h"

#include <memory>
#include <string>

#include "assembler/assembler.h"
#include "assembler/driver.h"
#include "assembler/keywords.h"
#include "assembler/line_assembly.h"
#include "testing/assembler_sink.h"
#include "testing/console_doubles.h"
#include "testing/memory_file_system.h"

namespace testing_support {
namespace {

// The source file of a memory file system, opened afresh for each pass and
// read with quarbo's own line reader.
class SourceFile {
 public:
  SourceFile(MemoryFileSystem& files, common::TextReader& reader, common::Console& console)
      : files_(files), reader_(reader), console_(console) {}

  bool StartPass(int) {
    reader_.Close();
    return reader_.Open(files_, "SOURCE.A51");
  }
  bool ReadLine(assembler::Scanner& scanner) {
    return assembler::ReadSourceLine(reader_, scanner, console_);
  }

 private:
  MemoryFileSystem& files_;
  common::TextReader& reader_;
  common::Console& console_;
};

}  // namespace

AssembledImage AssembleSource(std::string_view source) {
  AssembledImage result;
  // The source as a file for the assembler's own line reader.
  MemoryFileSystem files;
  files.WriteFile("SOURCE.A51", std::string(source));

  testing_support::StringConsole console;
  auto as = std::make_unique<assembler::Assembler>();
  as->diagnostics.console = &console;
  assembler::InitMnemonics(as->dictionary);
  assembler::InitDirectives(as->dictionary);
  SourceFile lines(files, as->source.SourceFile, console);
  MemorySink sink;
  assembler::RunPasses(*as, lines, sink);
  as->source.SourceFile.Close();
  for (const MemorySink::Byte& byte : sink.bytes) {
    if (result.image.Present[byte.address]) ++result.overwritten;
    result.image.Store(byte.address, byte.value);
  }
  result.error_count = as->diagnostics.ErrorCount;
  result.console = console.Text();
  return result;
}

}  // namespace testing_support
