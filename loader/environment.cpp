#include "loader/environment.h"

#include <unistd.h>

#include "platform/terminal_mode.h"

namespace loader {

SystemEnvironment::SystemEnvironment(common::FdConsole& console) : console_(console) {}

SystemEnvironment::~SystemEnvironment() {
  typed_records_.reset();
  keys_.reset();
  if (terminal_fd_ >= 0) ::close(terminal_fd_);
}

void SystemEnvironment::SetUpKeyboard(Loader& ld) {
  int fd = STDIN_FILENO;
  if (ld.HexFileName.empty()) {
    terminal_fd_ = platform::OpenControllingTerminal();
    fd = terminal_fd_;
  }
  if (fd < 0) {
    lines_ = std::make_unique<common::EndedLineSource>();
  } else {
    lines_ = std::make_unique<common::FdLineSource>(fd);
  }
  keys_ = std::make_unique<platform::Keyboard>(fd, *ld.console);
  if (ld.HexFileName.empty()) {
    typed_records_ = std::make_unique<platform::TerminalMode>(STDIN_FILENO);
    typed_records_->EnterTypedLines();
  }
  ld.input = lines_.get();
  ld.keys = keys_.get();
}

bool SystemEnvironment::OpenPort(Loader& ld, std::string& error) {
  platform::PortSurroundings around;
  around.clock = ld.clock;
  around.console = &console_;
  around.files = ld.files;
  platform::PortOpening opening = ld.DevicePath.empty() ? platform::OpenPortAt(ld.PortBase, around)
                                                        : platform::OpenPortPath(ld.DevicePath, around);
  if (!opening.port) {
    error = opening.error;
    return false;
  }
  port_ = std::move(opening.port);
  ld.port = port_.get();
  return true;
}

}  // namespace loader
