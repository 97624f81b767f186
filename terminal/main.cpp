// peltix: a serial terminal for a target board that downloads hex files to
// the board's monitor.

#include <unistd.h>

#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console.h"
#include "platform/port_list.h"
#include "platform/serial_port.h"
#include "terminal/linux_devices.h"
#include "terminal/options.h"
#include "terminal/port_listing.h"
#include "terminal/terminal_driver.h"

namespace {
// A serial port that cannot be used or that went away (or an option that
// the line cannot be set up with).
constexpr int kDeviceFailure = 3;
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words = terminal::CommandWords({argv + 1, argv + argc});
  if (common::AnswerInfoRequest(words, "peltix", terminal::UsageText())) return 0;
  if (terminal::AsksForPortList(words)) {
    common::FdConsole(STDOUT_FILENO).Write(terminal::PortListing(platform::FindSerialPorts()));
    return 0;
  }
  terminal::LinuxScreen screen(STDOUT_FILENO);
  terminal::LinuxSerialLine line;
  terminal::LinuxKeyInput keys(STDIN_FILENO, screen, line);
  terminal::Peltix peltix;
  peltix.devices = {.line = &line, .keys = &keys, .screen = &screen};
  try {
    int exit_code = terminal::RunPeltix(peltix, words);
    screen.TextScreen().LeaveLine();  // the shell's prompt starts in the first column
    return exit_code;
  } catch (const platform::DeviceError& error) {
    screen.NormalIntensity();
    screen.TextScreen().EndLine();
    std::string message = std::string(error.what()) + "\n";
    common::WriteAll(STDERR_FILENO, message);
    return kDeviceFailure;
  }
}
