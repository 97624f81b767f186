#include "platform/stop_report.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

int ReportStop(const common::ProgramStop& stop) {
  if (stop.Message().empty()) return stop.ExitCode();
  // Best effort: the error stream is the last place to tell anything, so a
  // write that fails is given up.
  const std::string text = stop.Message() + "\n";
  for (std::size_t done = 0; done < text.size();) {
    ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return stop.ExitCode();
}

}  // namespace platform
