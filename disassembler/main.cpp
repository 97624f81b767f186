#include <memory>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/program_stop.h"
#include "disassembler/driver.h"
#include "disassembler/options.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
  if (!platform::OpenStandardDescriptors()) return 1;
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    if (common::AnswerInfoRequest(words, "qdis", disassembler::UsageText())) return 0;
    common::FdConsole output(1);
    common::FdConsole errors(2);
    common::PosixFileSystem files;
    auto ds = std::make_unique<disassembler::Disassembler>();
    ds->output = &output;
    ds->errors = &errors;
    ds->files = &files;
    return disassembler::RunQdis(*ds, words);
  } catch (const common::ProgramStop& stop) {
    return common::ReportStop(stop);
  }
}
