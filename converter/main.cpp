#include <memory>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console.h"
#include "common/error_stop.h"
#include "common/file_system.h"
#include "common/program_stop.h"
#include "converter/converter.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
  if (!platform::OpenStandardDescriptors()) return 1;
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    if (common::AnswerInfoRequest(words, "bin", converter::UsageText())) return 0;
    common::FdConsole console(1);
    common::FdLineSource input(0);
    common::PosixFileSystem files;
    auto cv = std::make_unique<converter::Converter>();
    cv->devices = {.console = &console, .input = &input, .files = &files};
    return converter::RunBin(*cv, words);
  } catch (const common::ProgramStop& stop) {
    return common::ReportStop(stop);
  }
}
