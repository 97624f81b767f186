#include "platform/stop_report.h"

#include <gtest/gtest.h>

#include "testing/child_process.h"

namespace platform {
namespace {

// What main does with a stop: the message, if any, on the standard error
// stream with a line end, and the stop's exit code.
TEST(ReportStop, WritesTheMessageToTheErrorStreamAndGivesTheExitCode) {
  struct Case {
    common::ProgramStop stop;
    std::string error_output;
  } cases[] = {
      {common::ProgramStop(28, "\nI/O error: X.LST: No space left on device",
                           common::ProgramStop::Cause::kInputOutput),
       "\nI/O error: X.LST: No space left on device\n"},
      {common::ProgramStop(3, "ERROR: serial port /dev/ttyS0 was disconnected"),
       "ERROR: serial port /dev/ttyS0 was disconnected\n"},
      {common::ProgramStop(1), ""},
  };
  for (const Case& c : cases) {
    testing_support::ChildEnd end = testing_support::RunInChild([&] { return ReportStop(c.stop); });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exit_code, c.stop.ExitCode());
    EXPECT_EQ(end.error_output, c.error_output);
  }
}

}  // namespace
}  // namespace platform
