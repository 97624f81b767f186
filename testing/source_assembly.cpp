#include "testing/source_assembly.h"

#include <memory>
#include <string>

#include "assembler/driver.h"
#include "assembler/keywords.h"
#include "assembler/line_assembly.h"
#include "assembler/object_code.h"
#include "testing/console_doubles.h"
#include "testing/memory_file_system.h"

namespace testing_support {

AssembledImage AssembleSource(std::string_view source) {
  AssembledImage result;
  // The source as a file for the assembler's own line reader.
  MemoryFileSystem files;
  files.WriteFile("SOURCE.A51", std::string(source));

  common::StringConsole console;
  auto as = std::make_unique<assembler::Assembler>();
  as->outputs.console = &console;
  as->options.HexFileEnabled = false;
  assembler::InitMnemonics(as->dictionary);
  assembler::InitDirectives(as->dictionary);
  as->labels.Symbols.Clear();
  as->diagnostics.ErrorCount = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    assembler::StartPass(*as, pass);
    as->source.SourceFile.Open(files, "SOURCE.A51");
    while (assembler::ReadSourceLine(*as)) {
      assembler::AssembleLine(*as);
      if (pass == 2) {
        // The line's bytes end where the location counter now stands, less
        // what DS reserved after them.
        const assembler::ObjectCode& code = as->code;
        const std::uint32_t count = assembler::StoredObjectCount(code);
        auto address = static_cast<std::uint16_t>(code.LocationCounter.value - code.ReserveCount -
                                                  code.ObjectCount);
        for (std::uint32_t i = 0; i < count; ++i, ++address) {
          if (result.present[address]) ++result.overwritten;
          result.present.set(address);
          result.bytes[address] = as->code.ObjectBuffer[i];
        }
      }
      if (as->run.EndOfSource) break;
    }
    as->source.SourceFile.Close();
  }
  result.error_count = as->diagnostics.ErrorCount;
  result.console = console.Text();
  return result;
}

}  // namespace testing_support
