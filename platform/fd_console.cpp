#include "platform/fd_console.h"

#include <unistd.h>

#include <cerrno>

#include "common/io_error.h"

namespace platform {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void FdConsole::HandOn(std::string_view text) {
  if (!WriteAll(fd_, text)) common::IoErrorStop(name_, errno);
}

void FdConsole::Write(std::string_view text) {
  if (held_.empty()) {
    HandOn(text);
    return;
  }
  held_.append(text);
  Flush();
}

void FdConsole::Hold(std::string_view text) {
  held_.append(text);
  if (held_.size() >= kHoldSize) Flush();
}

void FdConsole::Flush() {
  if (held_.empty()) return;
  HandOn(held_);
  held_.clear();
}

}  // namespace platform
