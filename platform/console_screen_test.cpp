#include "platform/console_screen.h"

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/test_pty.h"

namespace platform {
namespace {

using testing_support::TestPty;

// What a screen writes, collected through a pipe.
class ScreenOutput {
 public:
  ScreenOutput() { EXPECT_EQ(::pipe(fds_), 0); }
  ~ScreenOutput() {
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  int Fd() const { return fds_[1]; }
  std::string Take() {
    ::close(fds_[1]);
    fds_[1] = -1;
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
    return out;
  }

 private:
  int fds_[2] = {-1, -1};
};

std::string AllBytes() {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  return all;
}

TEST(ConsoleScreenTest, WithoutTerminalBytesAndTextGoOutUnchanged) {
  ScreenOutput out;
  ConsoleScreen screen(out.Fd());
  EXPECT_FALSE(screen.IsTerminal());
  screen.HighIntensity();
  screen.Write("text\n");
  for (char c : AllBytes()) screen.ShowByte(static_cast<unsigned char>(c));
  screen.NormalIntensity();
  EXPECT_EQ(out.Take(), "text\n" + AllBytes());
}

TEST(ConsoleScreenTest, OnTerminalBytesAreShownAsThePcShowedThem) {
  ScreenOutput out;
  ConsoleScreen screen(out.Fd(), true);
  screen.HighIntensity();
  screen.Write("B");
  screen.NormalIntensity();
  const std::string received = "A\r\n\b\a\x1b[2J\x01\x80\xff\x7f";
  for (char c : received) screen.ShowByte(static_cast<unsigned char>(c));
  EXPECT_EQ(out.Take(),
            "\x1b[1mB\x1b[22m"
            "A\r\x1b"
            "D\b\a\u2190[2J\u263A\u00C7\u00A0\u2302");
}

TEST(ConsoleScreenTest, NoByteFromADeviceReachesTheTerminalAsAControlCode) {
  ScreenOutput out;
  ConsoleScreen screen(out.Fd(), true);
  for (char c : AllBytes()) screen.ShowByte(static_cast<unsigned char>(c));
  std::string shown = out.Take();
  for (char c : shown) {
    unsigned char u = static_cast<unsigned char>(c);
    bool movement = u == '\r' || u == '\b' || u == '\a' || u == 0x1B;  // ESC only in ESC D
    EXPECT_TRUE(u >= 0x20 || movement) << "code " << static_cast<int>(u);
  }
  EXPECT_EQ(shown.find("\x1b"), shown.rfind("\x1b"));
  EXPECT_NE(shown.find("\x1b"
                       "D"),
            std::string::npos);
}

// Whether the cursor is in the first column after the bytes from a device:
// CR goes there, LF keeps the column, BS goes left but not past the first.
TEST(ConsoleScreenTest, EndLineKnowsTheColumnOfTheBoardsBytes) {
  struct Case {
    std::string shown;
    bool ends_line;
  } cases[] = {
      {"", false},       {"abc", true},    {"abc\r", false}, {"abc\r\n", false},
      {"abc\n", true},   {"a\b", false},   {"\b", false},    {"ab\b", true},
      {"\r\n\a", false}, {"\r\x01", true}, {"x\r\b", false},
  };
  for (const Case& c : cases) {
    ScreenOutput out;
    ConsoleScreen screen(out.Fd(), true);
    for (char b : c.shown) screen.ShowByte(static_cast<unsigned char>(b));
    screen.EndLine();
    std::string written = out.Take();
    EXPECT_EQ(!written.empty() && written.back() == '\n', c.ends_line) << "shown: " << c.shown;
  }
}

TEST(ConsoleScreenTest, LeaveLineOnlyOnATerminal) {
  for (bool terminal : {true, false}) {
    ScreenOutput out;
    ConsoleScreen screen(out.Fd(), terminal);
    screen.ShowByte('>');
    screen.LeaveLine();
    EXPECT_EQ(out.Take(), terminal ? ">\n" : ">");
  }
}

TEST(ConsoleScreenTest, EndLineOnlyWhenNeeded) {
  ScreenOutput out;
  ConsoleScreen screen(out.Fd(), true);
  screen.EndLine();
  screen.Write("line\n");
  screen.EndLine();
  screen.ShowByte('x');
  screen.EndLine();
  screen.ShowByte('\r');
  screen.EndLine();
  EXPECT_EQ(out.Take(), "line\nx\n\r");
}

TEST(ConsoleScreenTest, FindsOutWhetherItWritesToATerminal) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  EXPECT_TRUE(ConsoleScreen(pty.Slave()).IsTerminal());
}

// A block of bytes is one write, and so is all that is held: a socket that
// keeps each write a message of its own counts them.
TEST(ConsoleScreenTest, ABlockAndWhatIsHeldAreOneWriteEach) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
  {
    ConsoleScreen screen(fds[0], true);
    screen.ShowBytes(std::string("ready\r\n\a\x01\xff", 10));
    screen.Hold();
    screen.Write("12:00:00.000 ");
    screen.ShowBytes("abc");
    screen.Bell();
    screen.Release();
  }
  std::vector<std::string> writes;
  char buffer[256];
  ssize_t n;
  while ((n = ::recv(fds[1], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
    writes.emplace_back(buffer, n);
  EXPECT_EQ(writes, (std::vector<std::string>{"ready\r\x1b"
                                              "D\a\u263A\u00A0",
                                              "12:00:00.000 abc\a"}));
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace platform
