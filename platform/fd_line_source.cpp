#include "platform/fd_line_source.h"

#include <cerrno>

#include "common/io_error.h"
#include "platform/fd_io.h"

namespace platform {

bool FdLineSource::ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    char c;
    ssize_t n = ReadSome(fd_, &c, 1);
    if (n < 0) common::IoErrorStop("console input", errno);
    if (n == 0) return any;
    any = true;
    if (c == '\n') return true;
    if (c != '\r') line.push_back(c);
  }
}

}  // namespace platform
