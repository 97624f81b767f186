#include <memory>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/options.h"
#include "common/command_line.h"
#include "common/program_stop.h"
#include "platform/fd_console.h"
#include "platform/posix_file_system.h"
#include "platform/standard_descriptors.h"
#include "platform/stop_report.h"

int main(int argc, char** argv) {
  if (!platform::OpenStandardDescriptors()) return 1;
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    platform::FdConsole console;
    if (common::AnswerInfoRequest(words, "quarbo", assembler::UsageText(), console)) return 0;
    platform::FdConsole errors(2, "standard error");
    platform::PosixFileSystem files;
    auto as = std::make_unique<assembler::Assembler>();
    as->outputs.console = &console;
    as->outputs.errors = &errors;
    as->source.files = &files;
    return assembler::RunQuarbo(*as, words);
  } catch (const common::ProgramStop& stop) {
    return platform::ReportStop(stop);
  }
}
