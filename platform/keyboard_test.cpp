#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/test_pty.h"

namespace platform {
namespace {

void Type(int fd, const std::string& bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// What the terminal has echoed so far (the master's side of the pty).
std::string Echoed(int master) {
  std::string out;
  char buffer[256];
  pollfd p{.fd = master, .events = POLLIN, .revents = 0};
  while (::poll(&p, 1, 100) > 0) {
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, n);
  }
  return out;
}

bool LineMode(int fd) {
  termios t{};
  ::tcgetattr(fd, &t);
  return (t.c_lflag & ICANON) != 0;
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty.Ok()); }
  TestPty pty;
  common::StringConsole echo;
};

TEST_F(KeyboardTest, TerminalKeysAreDecodedAndALoneEscArrivesAfterTheWait) {
  {
    Keyboard keyboard(pty.Slave(), echo);
    EXPECT_TRUE(keyboard.IsTerminal());
    EXPECT_FALSE(keyboard.KeyPressed());
    EXPECT_FALSE(LineMode(pty.Slave())) << "raw from the first key test on";
    EXPECT_EQ(keyboard.WaitLimitMs(), -1);
    Type(pty.Master(), "a\033[A\003\033");
    std::string keys;
    for (int i = 0; i < 5; ++i) keys.push_back(static_cast<char>(keyboard.ReadKey()));
    EXPECT_EQ(keys, std::string("a\0\x48\x03\x1b", 5));
    EXPECT_FALSE(keyboard.Ended());
    EXPECT_EQ(Echoed(pty.Master()), "") << "keys are not echoed";
  }
  EXPECT_TRUE(LineMode(pty.Slave())) << "restored at the end";
  EXPECT_EQ(echo.Text(), "");
}

TEST_F(KeyboardTest, TypedLineUsesTheTerminalsEditingThenKeysAreRawAgain) {
  Keyboard keyboard(pty.Slave(), echo);
  EXPECT_FALSE(keyboard.KeyPressed());
  std::thread user([&] {
    // Typed once the line is asked for: the terminal's line mode is on.
    while (!LineMode(pty.Slave())) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Type(pty.Master(), "prog.hexx\177\n");
  });
  std::string line;
  ASSERT_TRUE(keyboard.ReadLine(line));
  user.join();
  EXPECT_EQ(line, "prog.hex");
  EXPECT_FALSE(LineMode(pty.Slave()));
  EXPECT_NE(Echoed(pty.Master()).find("prog.hex"), std::string::npos) << "the terminal echoes";
  EXPECT_EQ(echo.Text(), "");
  Type(pty.Master(), "k");
  EXPECT_EQ(keyboard.ReadKey(), 'k');
}

TEST_F(KeyboardTest, LineTypedAheadInRawModeIsTakenAndEchoed) {
  Keyboard keyboard(pty.Slave(), echo);
  EXPECT_FALSE(keyboard.KeyPressed());
  Type(pty.Master(), "\006prog.hexx\177\r\004");
  EXPECT_EQ(keyboard.ReadKey(), 6);
  std::string line;
  ASSERT_TRUE(keyboard.ReadLine(line));
  EXPECT_EQ(line, "prog.hex");
  EXPECT_EQ(echo.Text(), "prog.hex\n");
  EXPECT_EQ(keyboard.ReadKey(), 4);
}

TEST_F(KeyboardTest, EndOfFileKeyAtAPromptIsAnEmptyAnswer) {
  Keyboard keyboard(pty.Slave(), echo);
  termios t{};
  ::tcgetattr(pty.Slave(), &t);
  Type(pty.Master(), std::string(1, static_cast<char>(t.c_cc[VEOF])));
  std::string line = "old";
  EXPECT_TRUE(keyboard.ReadLine(line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(keyboard.Ended());
  EXPECT_EQ(echo.Text(), "\n") << "the terminal echoes no line end for it";
}

TEST_F(KeyboardTest, TerminalThatGoesAwayEndsTheInput) {
  Keyboard keyboard(pty.Slave(), echo);
  EXPECT_FALSE(keyboard.KeyPressed());
  pty.CloseMaster();
  EXPECT_TRUE(keyboard.KeyPressed());
  EXPECT_EQ(keyboard.ReadKey(), Keyboard::kEsc);
  EXPECT_TRUE(keyboard.Ended());
  std::string line;
  EXPECT_FALSE(keyboard.ReadLine(line));
}

class PipeKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(fds_), 0); }
  void TearDown() override {
    ::close(fds_[0]);
    CloseInput();
  }
  void Send(const std::string& bytes) { Type(fds_[1], bytes); }
  void CloseInput() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }
  int fds_[2] = {-1, -1};
  common::StringConsole echo_;
};

TEST_F(PipeKeyboardTest, BytesAreKeysAndLinesAreEchoed) {
  Keyboard keyboard(fds_[0], echo_);
  EXPECT_FALSE(keyboard.IsTerminal());
  EXPECT_FALSE(keyboard.KeyPressed());
  Send("\006prog.hex\r\n\004\033OP");
  EXPECT_EQ(keyboard.ReadKey(), 6);
  std::string line;
  ASSERT_TRUE(keyboard.ReadLine(line));
  EXPECT_EQ(line, "prog.hex");
  EXPECT_EQ(echo_.Text(), "prog.hex\n");
  EXPECT_EQ(keyboard.ReadKey(), 4);
  EXPECT_EQ(keyboard.ReadKey(), 0);
  EXPECT_EQ(keyboard.ReadKey(), 59);
  CloseInput();
  // The end of the input reads as ESC, again and again.
  EXPECT_EQ(keyboard.ReadKey(), Keyboard::kEsc);
  EXPECT_EQ(keyboard.ReadKey(), Keyboard::kEsc);
  EXPECT_FALSE(keyboard.ReadLine(line));
}

TEST_F(PipeKeyboardTest, EscAtTheEndOfInputIsEsc) {
  Keyboard keyboard(fds_[0], echo_);
  Send("x\033");
  CloseInput();
  EXPECT_EQ(keyboard.ReadKey(), 'x');
  EXPECT_EQ(keyboard.ReadKey(), Keyboard::kEsc);
  EXPECT_TRUE(keyboard.Ended());
}

TEST_F(PipeKeyboardTest, LastLineWithoutLineEndAndLongLines) {
  Keyboard keyboard(fds_[0], echo_);
  Send(std::string(300, 'n') + "\nlast");
  CloseInput();
  std::string line;
  ASSERT_TRUE(keyboard.ReadLine(line));
  EXPECT_EQ(line, std::string(255, 'n'));
  ASSERT_TRUE(keyboard.ReadLine(line));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(keyboard.ReadLine(line));
}

}  // namespace
}  // namespace platform
