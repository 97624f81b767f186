#include "loader/environment.h"

#include <unistd.h>

#include "common/file_names.h"
#include "platform/port_opening.h"
#include "platform/terminal_mode.h"

namespace loader {

SystemEnvironment::SystemEnvironment(common::FdConsole& console) : console_(console) {}

SystemEnvironment::~SystemEnvironment() {
  typed_records_.reset();
  keys_.reset();
  if (terminal_fd_ >= 0) ::close(terminal_fd_);
}

void SystemEnvironment::SetUpKeyboard(Devices& devices, const Options& options) {
  int fd = STDIN_FILENO;
  if (options.HexFileName.empty()) {
    terminal_fd_ = platform::OpenControllingTerminal();
    fd = terminal_fd_;
  }
  if (fd < 0) {
    lines_ = std::make_unique<common::EndedLineSource>();
  } else {
    lines_ = std::make_unique<common::FdLineSource>(fd);
  }
  keys_ = std::make_unique<platform::Keyboard>(fd, *devices.console);
  devices.console_is_terminal = ::isatty(console_.Fd()) == 1;
  if (options.HexFileName.empty()) {
    typed_records_ = std::make_unique<platform::TerminalMode>(STDIN_FILENO);
    typed_records_->EnterTypedLines();
  }
  devices.input = lines_.get();
  devices.keys = keys_.get();
}

platform::PortSurroundings SystemEnvironment::Surroundings(const Devices& devices,
                                                           const Options& options) {
  platform::PortSurroundings around;
  around.clock = devices.clock;
  around.console = &console_;
  around.files = devices.files;
  if (!options.HexFileName.empty()) {
    around.input = common::FindExistingFile(*devices.files, options.HexFileName);
  }
  return around;
}

bool SystemEnvironment::CheckPort(const Devices& devices, const Options& options,
                                  std::string& error) {
  if (options.DevicePath.empty()) return true;
  error = platform::RefusedTrace(options.DevicePath, Surroundings(devices, options));
  return error.empty();
}

bool SystemEnvironment::OpenPort(Devices& devices, const Options& options, std::string& error) {
  if (!options.EmulatorPath.empty()) {
    auto serial = std::make_unique<platform::SerialPort>();
    try {
      serial->Open(options.EmulatorPath, kEmulatorBaud);
    } catch (const platform::DeviceError& failure) {
      error = failure.what();
      return false;
    }
    serial_ = std::move(serial);
    emulator_ = std::make_unique<EpromEmulator>(*serial_, *devices.clock);
    devices.emulator = emulator_.get();
    return true;
  }
  platform::PortSurroundings around = Surroundings(devices, options);
  platform::PortOpening opening = options.DevicePath.empty()
                                      ? platform::OpenPortAt(options.PortBase, around)
                                      : platform::OpenPortPath(options.DevicePath, around);
  if (!opening.port) {
    error = opening.error;
    return false;
  }
  port_ = std::move(opening.port);
  devices.port = port_.get();
  return true;
}

}  // namespace loader
