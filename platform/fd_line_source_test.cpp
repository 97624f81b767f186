#include "platform/fd_line_source.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/fd_io.h"
#include "testing/program_stops.h"

namespace platform {
namespace {

// One line a read, its CR and LF taken off; what follows the line end stays
// in the input for whoever reads next; the end of the input ends a last
// line without a line end, and is then told.
TEST(FdLineSource, TakesOneLineAndNothingAfterIt) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_TRUE(WriteAll(fds[1], "first\r\nsecond\nrest"));
  FdLineSource input(fds[0]);
  std::string line;
  ASSERT_TRUE(input.ReadLine(line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(input.ReadLine(line));
  EXPECT_EQ(line, "second");
  char c = 0;
  ASSERT_EQ(ReadSome(fds[0], &c, 1), 1);
  EXPECT_EQ(c, 'r') << "the next byte is still there";
  CloseDescriptor(fds[1]);
  ASSERT_TRUE(input.ReadLine(line));
  EXPECT_EQ(line, "est");
  EXPECT_FALSE(input.ReadLine(line));
  CloseDescriptor(fds[0]);
}

TEST(FdLineSource, AReadErrorIsTheInputOutputErrorStop) {
  FdLineSource input(-1);
  std::string line;
  common::ProgramStop stop = testing_support::StopOf([&] { input.ReadLine(line); });
  EXPECT_EQ(stop.ExitCode(), EBADF);
  EXPECT_EQ(stop.Message(), "\nI/O error: console input: Bad file descriptor");
}

}  // namespace
}  // namespace platform
