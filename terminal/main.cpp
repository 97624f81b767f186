// peltix: a serial terminal for a target board that downloads hex files to
// the board's monitor.

#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/program_stop.h"
#include "platform/fd_console.h"
#include "platform/port_list.h"
#include "platform/posix_file_system.h"
#include "platform/standard_descriptors.h"
#include "platform/stop_report.h"
#include "terminal/linux_devices.h"
#include "terminal/options.h"
#include "terminal/port_listing.h"
#include "terminal/terminal_driver.h"

namespace {

// peltix's machine on Linux, made once the words ask for a session.
struct Machine {
  terminal::LinuxScreen screen{platform::kStandardOutput};
  terminal::LinuxSerialLine line;
  terminal::LinuxKeyInput keys{platform::kStandardInput, screen, line};
  platform::PosixFileSystem files;
};

// A serial line that cannot be used leaves its message on a line of its own
// in normal intensity; after an input/output error the screen may be what
// failed, and is left alone (as it is when it fails here).
int ReportStop(std::optional<Machine>& machine, const common::ProgramStop& stop) {
  if (machine && stop.StopCause() != common::ProgramStop::Cause::kInputOutput) {
    try {
      machine->screen.NormalIntensity();
      machine->screen.TextScreen().EndLine();
    } catch (const common::ProgramStop& screen_failed) {
      return platform::ReportStop(screen_failed);
    }
  }
  return platform::ReportStop(stop);
}

}  // namespace

int main(int argc, char** argv) {
  if (!platform::OpenStandardDescriptors()) return 1;
  std::vector<std::string> words = terminal::CommandWords({argv + 1, argv + argc});
  std::optional<Machine> machine;
  try {
    platform::FdConsole output(platform::kStandardOutput);
    if (common::AnswerInfoRequest(words, "peltix", terminal::UsageText(), output)) return 0;
    if (terminal::AsksForPortList(words)) {
      output.Write(terminal::PortListing(platform::FindSerialPorts()));
      return 0;
    }
    machine.emplace();
    terminal::Peltix peltix;
    peltix.devices = {.line = &machine->line,
                      .keys = &machine->keys,
                      .screen = &machine->screen,
                      .files = &machine->files};
    int exit_code = terminal::RunPeltix(peltix, words);
    machine->screen.TextScreen().LeaveLine();  // the shell's prompt starts in the first column
    return exit_code;
  } catch (const common::ProgramStop& stop) {
    return ReportStop(machine, stop);
  }
}
