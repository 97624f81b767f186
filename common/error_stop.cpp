#include "common/error_stop.h"

#include <unistd.h>

#include <cerrno>

#include "common/io_error.h"
#include "common/program_stop.h"

namespace common {

bool FdLineSource::ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    char c;
    ssize_t n = ::read(fd_, &c, 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      IoErrorStop("console input", errno);
    }
    if (n == 0) return any;
    any = true;
    if (c == '\n') return true;
    if (c != '\r') line.push_back(c);
  }
}

void ShowError(Console& console, LineSource& input, std::string_view message) {
  console.Line();
  console.Write("ERROR: ");
  console.Line(message);
  console.Line("enter RETURN");
  std::string discarded;
  input.ReadLine(discarded);
}

void FatalError(Console& console, LineSource& input, std::string_view message) {
  ShowError(console, input, message);
  // Everything is on the console already.
  throw ProgramStop(1);
}

}  // namespace common
