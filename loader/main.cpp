/*
 * Answers the requests that need no hex file, then fills the devices of a fresh Loader and hands
 * it to RunSimload, whose result is the exit code. A ProgramStop thrown on the way becomes the
 * exit code through ReportStop.
 */
#include <memory>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/program_stop.h"
#include "loader/driver.h"
#include "loader/environment.h"
#include "loader/options.h"
#include "platform/fd_console.h"
#include "platform/fd_line_source.h"
#include "platform/port_list.h"
#include "platform/posix_file_system.h"
#include "platform/standard_descriptors.h"
#include "platform/stop_report.h"

int main(int argc, char** argv) {
  if (!platform::OpenStandardDescriptors()) return 1;
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    platform::FdConsole console(1);
    if (common::AnswerInfoRequest(words, "simload", loader::UsageText(), console)) return 0;
    // Looked for before the options are parsed, so -LIST works even beside words that
    // ParseCommandLine would refuse.
    if (loader::AsksForPortList(words)) {
      console.Write(platform::PortListText(platform::FindSerialPorts()));
      return 0;
    }
    platform::FdLineSource typed(0);
    platform::PosixFileSystem files;
    loader::SystemEnvironment env(console);
    // Holds plain pointers to the objects above, which must therefore outlive it.
    auto ld = std::make_unique<loader::Loader>();
    ld->devices.console = &console;
    ld->devices.input = &typed;  // until the keyboard is set up
    ld->devices.files = &files;
    return loader::RunSimload(*ld, words, env);
  } catch (const common::ProgramStop& stop) {
    // The terminals have their settings back and the port is released.
    return platform::ReportStop(stop);
  }
}
