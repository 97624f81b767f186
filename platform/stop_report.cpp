#include "platform/stop_report.h"

#include "platform/fd_io.h"
#include "platform/standard_descriptors.h"

namespace platform {

int ReportStop(const common::ProgramStop& stop) {
  if (stop.Message().empty()) return stop.ExitCode();
  // Best effort: the error stream is the last place to tell anything, so a
  // write that fails is given up.
  WriteAll(kStandardError, stop.Message() + "\n");
  return stop.ExitCode();
}

}  // namespace platform
