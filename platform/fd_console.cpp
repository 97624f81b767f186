#include "platform/fd_console.h"

#include <cerrno>

#include "common/io_error.h"
#include "platform/fd_io.h"

namespace platform {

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
