#include "common/error_stop.h"

#include <gtest/gtest.h>

namespace common {
namespace {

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

TEST(ErrorStopDeathTest, FatalErrorEndsWithExitCodeOne) {
  EXPECT_EXIT(
      {
        FdConsole console(2);
        ScriptedLineSource input("");
        FatalError(console, input, "wrong option -X");
      },
      testing::ExitedWithCode(1), "ERROR: wrong option -X\nenter RETURN");
}

}  // namespace
}  // namespace common
