#include "testing/source_assembly.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "assembler/driver.h"
#include "assembler/keywords.h"
#include "assembler/line_assembly.h"
#include "assembler/object_code.h"
#include "common/console.h"

namespace testing_support {

AssembledImage AssembleSource(std::string_view source) {
  AssembledImage result;
  // The source as a file for the assembler's own line reader.
  int fd = ::memfd_create("source", MFD_CLOEXEC);
  if (fd < 0 || !common::WriteAll(fd, source)) std::abort();

  common::StringConsole console;
  auto as = std::make_unique<assembler::Assembler>();
  as->console = &console;
  as->HexFileEnabled = false;
  assembler::InitMnemonics(*as);
  assembler::InitDirectives(*as);
  as->Symbols.Clear();
  as->ErrorCount = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    as->Pass = pass;
    as->LocationCounter = assembler::ExprValue{0, true};
    as->LineNumber = 0;
    as->EndOfSource = false;
    if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
    as->SourceFile.Attach(fd, "source");
    while (assembler::ReadSourceLine(*as)) {
      assembler::AssembleLine(*as);
      if (pass == 2) {
        // The line's bytes end where the location counter now stands, less
        // what DS reserved after them.
        const std::uint32_t count = assembler::StoredObjectCount(*as);
        auto address = static_cast<std::uint16_t>(as->LocationCounter.value - as->ReserveCount -
                                                  as->ObjectCount);
        for (std::uint32_t i = 0; i < count; ++i, ++address) {
          if (result.present[address]) ++result.overwritten;
          result.present.set(address);
          result.bytes[address] = as->ObjectBuffer[i];
        }
      }
      if (as->EndOfSource) break;
    }
    as->SourceFile.Close();
  }
  ::close(fd);
  result.error_count = as->ErrorCount;
  result.console = console.Text();
  return result;
}

}  // namespace testing_support
