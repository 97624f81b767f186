#include <memory>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console.h"
#include "common/error_stop.h"
#include "common/file_system.h"
#include "common/program_stop.h"
#include "loader/driver.h"
#include "loader/environment.h"
#include "loader/options.h"
#include "platform/port_list.h"
#include "platform/standard_descriptors.h"

int main(int argc, char** argv) {
  if (!platform::OpenStandardDescriptors()) return 1;
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    if (common::AnswerInfoRequest(words, "simload", loader::UsageText())) return 0;
    if (loader::AsksForPortList(words)) {
      common::FdConsole(1).Write(platform::PortListText(platform::FindSerialPorts()));
      return 0;
    }
    common::FdConsole console(1);
    common::FdLineSource typed(0);
    common::PosixFileSystem files;
    loader::SystemEnvironment env(console);
    auto ld = std::make_unique<loader::Loader>();
    ld->devices.console = &console;
    ld->devices.input = &typed;  // until the keyboard is set up
    ld->devices.files = &files;
    return loader::RunSimload(*ld, words, env);
  } catch (const common::ProgramStop& stop) {
    // The terminals have their settings back and the port is released.
    return common::ReportStop(stop);
  }
}
