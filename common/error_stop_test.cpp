#include "common/error_stop.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "common/io_error.h"
#include "testing/console_doubles.h"
#include "testing/program_stops.h"

namespace common {
namespace {

using testing_support::ScriptedLineSource;
using testing_support::StringConsole;

TEST(ErrorStop, ShowErrorWritesMessageAndWaitsForOneLine) {
  StringConsole console;
  ScriptedLineSource input("\nnext\n");
  ShowError(console, input, "chk_sum error");
  EXPECT_EQ(console.Text(), "\nERROR: chk_sum error\nenter RETURN\n");
  std::string line;
  ASSERT_TRUE(input.ReadLine(line));
  EXPECT_EQ(line, "next") << "exactly one line is taken";
}

TEST(ErrorStop, ShowErrorGoesOnAtTheEndOfInput) {
  StringConsole console;
  ScriptedLineSource input("");
  ShowError(console, input, "input format");
  EXPECT_EQ(console.Text(), "\nERROR: input format\nenter RETURN\n");
}

TEST(ErrorStop, FatalErrorEndsWithExitCodeOneAfterTheMessage) {
  StringConsole console;
  ScriptedLineSource input("\n");
  ProgramStop stop =
      testing_support::StopOf([&] { FatalError(console, input, "wrong option -X"); });
  EXPECT_EQ(stop.ExitCode(), 1);
  EXPECT_EQ(console.Text(), "\nERROR: wrong option -X\nenter RETURN\n");
  EXPECT_EQ(stop.Message(), "") << "the console has shown it all";
  std::string line;
  EXPECT_FALSE(input.ReadLine(line)) << "the Enter was waited for";
}

TEST(ErrorStop, TheEndedInputGoesOnAtOnce) {
  StringConsole console;
  EndedLineSource input;
  ShowError(console, input, "chk_sum error");
  EXPECT_EQ(console.Text(), "\nERROR: chk_sum error\nenter RETURN\n");
}

TEST(ErrorStop, TheInputOutputErrorStopNamesTheErrorAndEndsWithItsNumber) {
  struct Case {
    int error;
    int exit_code;
    std::string message;
  } cases[] = {
      {ENOSPC, 28, "\nI/O error: OUT.LST: No space left on device"},
      {EIO, 5, "\nI/O error: OUT.LST: Input/output error"},
      {0, 1, "\nI/O error: OUT.LST: Success"},
      {300, 1, "\nI/O error: OUT.LST: Unknown error 300"},
  };
  for (const Case& c : cases) {
    ProgramStop stop = testing_support::StopOf([&] { IoErrorStop("OUT.LST", c.error); });
    EXPECT_EQ(stop.ExitCode(), c.exit_code) << c.error;
    EXPECT_EQ(stop.Message(), c.message);
    EXPECT_EQ(stop.StopCause(), ProgramStop::Cause::kInputOutput);
  }
}

}  // namespace
}  // namespace common
