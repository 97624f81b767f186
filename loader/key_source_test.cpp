#include "loader/key_source.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/test_pty.h"

namespace loader {
namespace {

TEST(FdKeySource, GivesTheBytesThenTheEnd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "l\x1b", 2), 2);
  ::close(fds[1]);
  FdKeySource keys(fds[0]);
  EXPECT_EQ(keys.ReadKey(), 'l');
  EXPECT_EQ(keys.ReadKey(), 27);
  EXPECT_EQ(keys.ReadKey(), -1);
  ::close(fds[0]);
}

TEST(TerminalKeySource, NeedsATerminal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(MakeTerminalKeySource(fds[0]), nullptr);
  ::close(fds[0]);
  ::close(fds[1]);
}

// Reads whatever the terminal echoed so far.
void DrainEcho(int master) {
  struct pollfd p = {.fd = master, .events = POLLIN, .revents = 0};
  char echoed[64];
  while (::poll(&p, 1, 20) == 1 && ::read(master, echoed, sizeof echoed) > 0) {
  }
}

TEST(TerminalKeySource, OneKeyWithoutEnterOrEchoAndTheTerminalRestoredAfterwards) {
  platform::TestPty pty;
  ASSERT_TRUE(pty.Ok());
  termios before;
  ASSERT_EQ(::tcgetattr(pty.Slave(), &before), 0);
  {
    std::unique_ptr<KeySource> keys = MakeTerminalKeySource(pty.Slave());
    ASSERT_NE(keys, nullptr);
    // Typed before the first read, while the terminal is still cooked: the
    // key waits without an Enter and is handed on once raw mode is on.
    ASSERT_EQ(::write(pty.Master(), "r", 1), 1);
    EXPECT_EQ(keys->ReadKey(), 'r');
    DrainEcho(pty.Master());

    ASSERT_EQ(::write(pty.Master(), "\x1b[A", 3), 3);
    EXPECT_EQ(keys->ReadKey(), 0) << "a cursor key is no ESC";
    ASSERT_EQ(::write(pty.Master(), "L\x1b", 2), 2);
    EXPECT_EQ(keys->ReadKey(), 'L');
    EXPECT_EQ(keys->ReadKey(), 27);
    struct pollfd p = {.fd = pty.Master(), .events = POLLIN, .revents = 0};
    EXPECT_EQ(::poll(&p, 1, 50), 0) << "nothing was echoed in raw mode";
  }
  termios after;
  ASSERT_EQ(::tcgetattr(pty.Slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

}  // namespace
}  // namespace loader
