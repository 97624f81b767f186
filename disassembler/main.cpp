#include <memory>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/program_stop.h"
#include "disassembler/driver.h"
#include "disassembler/options.h"
#include "platform/fd_console.h"
#include "platform/posix_file_system.h"
#include "platform/standard_descriptors.h"
#include "platform/stop_report.h"

int main(int argc, char** argv) {
  if (!platform::OpenStandardDescriptors()) return 1;
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    platform::FdConsole output(1);
    if (common::AnswerInfoRequest(words, "qdis", disassembler::UsageText(), output)) return 0;
    platform::FdConsole errors(2);
    platform::PosixFileSystem files;
    auto ds = std::make_unique<disassembler::Disassembler>();
    ds->output = &output;
    ds->errors = &errors;
    ds->files = &files;
    return disassembler::RunQdis(*ds, words);
  } catch (const common::ProgramStop& stop) {
    return platform::ReportStop(stop);
  }
}
