#include "platform/fd_console.h"

#include <cerrno>

#include "common/io_error.h"
#include "platform/fd_io.h"

namespace platform {
namespace {

// Writes `text` to `fd`; a write that fails is the input/output error stop,
// naming `name`.
void HandOn(int fd, const std::string& name, std::string_view text) {
  if (!WriteAll(fd, text)) common::IoErrorStop(name, errno);
}

}  // namespace

void FdConsole::Write(std::string_view text) {
  if (held_.empty()) {
    HandOn(fd_, name_, text);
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
  HandOn(fd_, name_, held_);
  held_.clear();
}

}  // namespace platform
