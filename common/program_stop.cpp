#include "common/program_stop.h"

#include <unistd.h>

#include "common/console.h"

namespace common {

int ReportStop(const ProgramStop& stop) {
  if (!stop.Message().empty()) {
    // Best effort: the error stream is the last place to tell anything.
    (void)WriteAll(STDERR_FILENO, stop.Message() + "\n");
  }
  return stop.ExitCode();
}

}  // namespace common
