#include <memory>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/options.h"
#include "common/command_line.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/program_stop.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
  if (!platform::OpenStandardDescriptors()) return 1;
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    if (common::AnswerInfoRequest(words, "quarbo", assembler::UsageText())) return 0;
    common::FdConsole console;
    common::FdConsole errors(2, "standard error");
    common::PosixFileSystem files;
    auto as = std::make_unique<assembler::Assembler>();
    as->outputs.console = &console;
    as->outputs.errors = &errors;
    as->source.files = &files;
    return assembler::RunQuarbo(*as, words);
  } catch (const common::ProgramStop& stop) {
    return common::ReportStop(stop);
  }
}
