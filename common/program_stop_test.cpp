#include "common/program_stop.h"

#include <gtest/gtest.h>

#include "testing/child_process.h"

namespace common {
namespace {

// What main does with a stop: the message, if any, on the standard error
// stream with a line end, and the stop's exit code.
TEST(ReportStop, WritesTheMessageToTheErrorStreamAndGivesTheExitCode) {
  struct Case {
    ProgramStop stop;
    std::string error_output;
  } cases[] = {
      {ProgramStop(28, "\nI/O error: X.LST: No space left on device",
                   ProgramStop::Cause::kInputOutput),
       "\nI/O error: X.LST: No space left on device\n"},
      {ProgramStop(3, "ERROR: serial port /dev/ttyS0 was disconnected"),
       "ERROR: serial port /dev/ttyS0 was disconnected\n"},
      {ProgramStop(1), ""},
  };
  for (const Case& c : cases) {
    testing_support::ChildEnd end = testing_support::RunInChild([&] { return ReportStop(c.stop); });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exit_code, c.stop.ExitCode());
    EXPECT_EQ(end.error_output, c.error_output);
  }
}

}  // namespace
}  // namespace common
