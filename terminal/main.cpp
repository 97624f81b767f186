// peltix: a serial terminal for a target board that downloads hex files to
// the board's monitor.

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/program_stop.h"
#include "terminal/linux_devices.h"
#include "terminal/options.h"
#include "terminal/terminal_driver.h"

namespace {

// A serial line that cannot be used leaves its message on a line of its own
// in normal intensity; after an input/output error the screen may be what
// failed, and is left alone (as it is when it fails here).
int ReportStop(std::optional<terminal::LinuxDevices>& devices, const common::ProgramStop& stop) {
  if (devices && stop.StopCause() != common::ProgramStop::Cause::kInputOutput) {
    try {
      devices->NormalIntensity();
      devices->TextScreen().EndLine();
    } catch (const common::ProgramStop& screen_failed) {
      return common::ReportStop(screen_failed);
    }
  }
  return common::ReportStop(stop);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words = terminal::CommandWords({argv + 1, argv + argc});
  std::optional<terminal::LinuxDevices> devices;
  try {
    if (common::AnswerInfoRequest(words, "peltix", terminal::UsageText())) return 0;
    devices.emplace(STDIN_FILENO, STDOUT_FILENO);
    common::PosixFileSystem files;
    terminal::Peltix peltix;
    peltix.devices = &*devices;
    peltix.files = &files;
    int exit_code = terminal::RunPeltix(peltix, words);
    devices->TextScreen().LeaveLine();  // the shell's prompt starts in the first column
    return exit_code;
  } catch (const common::ProgramStop& stop) {
    return ReportStop(devices, stop);
  }
}
