/*
 * Connects the converter to the real console, standard input and file system, and turns its result
 * or a ProgramStop into the exit code of the process.
 */
#include <memory>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/program_stop.h"
#include "converter/converter.h"
#include "platform/fd_console.h"
#include "platform/fd_line_source.h"
#include "platform/posix_file_system.h"
#include "platform/standard_descriptors.h"
#include "platform/stop_report.h"

int main(int argc, char** argv) {
  if (!platform::OpenStandardDescriptors()) return 1;
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    platform::FdConsole console(1);
    // Has to come before RunBin, which would reject --help and --version as unknown options.
    if (common::AnswerInfoRequest(words, "bin", converter::UsageText(), console)) return 0;
    platform::FdLineSource input(0);
    platform::PosixFileSystem files;
    auto cv = std::make_unique<converter::Converter>();
    cv->devices = {.console = &console, .input = &input, .files = &files};
    return converter::RunBin(*cv, words);
  } catch (const common::ProgramStop& stop) {
    return platform::ReportStop(stop);
  }
}
