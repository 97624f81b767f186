#include "platform/fd_line_source.h"

#include <unistd.h>

#include <cerrno>

#include "common/io_error.h"

namespace platform {

bool FdLineSource::ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    char c;
    ssize_t n = ::read(fd_, &c, 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      common::IoErrorStop("console input", errno);
    }
    if (n == 0) return any;
    any = true;
    if (c == '\n') return true;
    if (c != '\r') line.push_back(c);
  }
}

}  // namespace platform
