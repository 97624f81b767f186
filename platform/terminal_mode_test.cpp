#include "platform/terminal_mode.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

#include "common/io_error.h"
#include "common/program_stop.h"
#include "testing/port_double.h"
#include "testing/test_pty.h"

namespace platform {
namespace {

using testing_support::FakeSerialDevice;
using testing_support::ReadUntilQuiet;
using testing_support::SameSettings;
using testing_support::SettingsOf;
using testing_support::TestPty;
using testing_support::VirtualClock;

TEST(TerminalModeTest, PipeIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  TerminalMode mode(fds[0]);
  EXPECT_FALSE(mode.IsTerminal());
  EXPECT_FALSE(mode.EnterRaw());
  mode.Restore();
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(TerminalModeTest, RawModeReadsSingleBytesWithoutEchoOrSignals) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  termios before = SettingsOf(pty.Slave());
  TerminalMode mode(pty.Slave());
  ASSERT_TRUE(mode.IsTerminal());
  ASSERT_TRUE(mode.EnterRaw());

  termios raw = SettingsOf(pty.Slave());
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON | INLCR | IGNCR | ISTRIP), 0u);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  EXPECT_EQ(raw.c_oflag, before.c_oflag) << "output processing stays as it was";

  // Ctrl-C and CR arrive as bytes, at once, without a line end.
  ASSERT_EQ(::write(pty.Master(), "\x03\r", 2), 2);
  char got[2] = {};
  ASSERT_EQ(::read(pty.Slave(), got, 1), 1);
  ASSERT_EQ(::read(pty.Slave(), got + 1, 1), 1);
  EXPECT_EQ(got[0], '\x03');
  EXPECT_EQ(got[1], '\r');

  mode.Restore();
  EXPECT_TRUE(SameSettings(SettingsOf(pty.Slave()), before));
}

TEST(TerminalModeTest, DestructorRestoresAndEnterRawCanBeRepeated) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  termios before = SettingsOf(pty.Slave());
  {
    TerminalMode mode(pty.Slave());
    ASSERT_TRUE(mode.EnterRaw());
    mode.Restore();
    EXPECT_TRUE(SameSettings(SettingsOf(pty.Slave()), before));
    ASSERT_TRUE(mode.EnterRaw());
    EXPECT_FALSE(SameSettings(SettingsOf(pty.Slave()), before));
  }
  EXPECT_TRUE(SameSettings(SettingsOf(pty.Slave()), before));
}

TEST(TerminalModeTest, ApplyKeepsTheFirstSavedSettings) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  termios before = SettingsOf(pty.Slave());
  TerminalMode mode(pty.Slave());
  termios staged = before;
  cfsetispeed(&staged, B1200);
  cfsetospeed(&staged, B1200);
  ASSERT_TRUE(mode.Apply(staged));
  termios now = SettingsOf(pty.Slave());
  EXPECT_EQ(cfgetospeed(&now), static_cast<speed_t>(B1200));
  EXPECT_TRUE(SameSettings(mode.Saved(), before));
  mode.Restore();
  EXPECT_TRUE(SameSettings(SettingsOf(pty.Slave()), before));
}

// A line editor gets the saved settings, but a Ctrl-C typed before it has
// set the terminal up arrives as a key and is not echoed.
TEST(TerminalModeTest, HandOverGivesTheSavedSettingsWithoutSignalKeysOrEcho) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  termios before = SettingsOf(pty.Slave());
  TerminalMode mode(pty.Slave());
  ASSERT_TRUE(mode.EnterRaw());
  ASSERT_TRUE(mode.HandOver());
  termios handed = SettingsOf(pty.Slave());
  termios want = before;
  want.c_lflag &= ~static_cast<tcflag_t>(ISIG | ECHO);
  EXPECT_TRUE(SameSettings(handed, want));
  ASSERT_EQ(::write(pty.Master(), "\x03\n", 2), 2);
  char got[2] = {};
  ASSERT_EQ(::read(pty.Slave(), got, 2), 2);
  EXPECT_EQ(std::string(got, 2), "\x03\n");
  EXPECT_EQ(ReadUntilQuiet(pty.Master(), std::string::npos, 100), "") << "nothing echoed";
  mode.Restore();
  EXPECT_TRUE(SameSettings(SettingsOf(pty.Slave()), before));
}

// Runs `ending` in a child that has put the pty's slave into raw mode, and
// gives the child's wait status.
template <typename Ending>
int RunRawChild(TestPty& pty, Ending ending) {
  pid_t pid = ::fork();
  if (pid == 0) {
    TerminalMode* mode = new TerminalMode(pty.Slave());  // left alive on purpose
    if (!mode->EnterRaw()) ::_exit(100);
    ending();
    ::_exit(101);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(TerminalModeTest, ExitRestores) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  termios before = SettingsOf(pty.Slave());
  int status = RunRawChild(pty, [] { std::exit(7); });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(SameSettings(SettingsOf(pty.Slave()), before));
}

// The input/output error stop on its way to main passes the terminal's
// TerminalMode, which gives the terminal its settings back.
TEST(TerminalModeTest, InputOutputErrorStopRestores) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  termios before = SettingsOf(pty.Slave());
  termios during{};
  int code = 0;
  try {
    TerminalMode mode(pty.Slave());
    ASSERT_TRUE(mode.EnterRaw());
    during = SettingsOf(pty.Slave());
    common::IoErrorStop("test", EIO);
  } catch (const common::ProgramStop& stop) {
    code = stop.ExitCode();
  }
  EXPECT_EQ(code, EIO);
  EXPECT_FALSE(SameSettings(during, before)) << "the terminal was raw";
  EXPECT_TRUE(SameSettings(SettingsOf(pty.Slave()), before));
}

class TerminalModeSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(TerminalModeSignalTest, SignalRestoresThenEndsTheProgram) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  termios before = SettingsOf(pty.Slave());
  int sig = GetParam();
  int status = RunRawChild(pty, [sig] {
    // A core dump of SIGQUIT is not wanted in the test's directory.
    struct rlimit no_core {};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::raise(sig);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), sig);
  EXPECT_TRUE(SameSettings(SettingsOf(pty.Slave()), before));
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, TerminalModeSignalTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGILL,
                                           SIGABRT, SIGALRM, SIGUSR1, SIGUSR2));

TEST(TerminalModeTest, SignalThatTheProgramIgnoresStaysIgnored) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGHUP, SIG_IGN);
    TerminalMode mode(pty.Slave());
    if (!mode.EnterRaw()) ::_exit(100);
    ::raise(SIGHUP);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A stop (SIGTSTP) gives the user's terminal its settings back while the
// program is stopped, leaves a serial line as it is, and SIGCONT makes the
// terminal raw again.
TEST(TerminalModeTest, StopRestoresAndContinueMakesRawAgain) {
  TestPty keys;
  TestPty line;
  ASSERT_TRUE(keys.Ok() && line.Ok());
  termios before = SettingsOf(keys.Slave());
  int ready[2], go_on[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go_on), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    // A group of its own whose parent is outside it, as a shell's job: the
    // system drops a stop sent to a group that no job control looks after.
    ::setpgid(0, 0);
    TerminalMode mode(keys.Slave());
    TerminalMode serial(line.Slave());
    serial.TreatAsSerialLine();
    if (!mode.EnterRaw() || !serial.EnterRaw()) ::_exit(100);
    termios raw = SettingsOf(keys.Slave());
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1 || ::read(go_on[0], &c, 1) != 1) ::_exit(101);
    std::exit(SameSettings(SettingsOf(keys.Slave()), raw) ? 0 : 102);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  termios serial_raw = SettingsOf(line.Slave());
  ASSERT_FALSE(SameSettings(SettingsOf(keys.Slave()), before));
  ::kill(pid, SIGTSTP);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(SameSettings(SettingsOf(keys.Slave()), before))
      << "the user's settings while stopped";
  EXPECT_TRUE(SameSettings(SettingsOf(line.Slave()), serial_raw)) << "the line as it was";
  ::kill(pid, SIGCONT);
  ASSERT_EQ(::write(go_on[1], "c", 1), 1);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "raw again after SIGCONT";
  EXPECT_TRUE(SameSettings(SettingsOf(keys.Slave()), before)) << "restored at the end";
  for (int fd : {ready[0], ready[1], go_on[0], go_on[1]}) ::close(fd);
}

// A serial line's settings come back only after the bytes sent have left,
// for as long as they need at the line's speed and half a second more, on
// both ways out: the restore of a TerminalMode, and that of every terminal
// at a signal. Then what was received is dropped (and what could not leave
// in that time, too), and only then do the old settings come back.
TEST(TerminalModeTest, ASerialLineIsDrainedAndFlushedBeforeItsSettingsComeBack) {
  using std::chrono::milliseconds;
  constexpr auto kStuck = std::chrono::hours(1);
  struct Case {
    const char* what;
    std::size_t bytes;                   // queued at 1200 baud: 8.33 ms each
    std::chrono::microseconds hold_off;  // how slowly the far side reads
    milliseconds flushed_at;
    const char* flush;
  } cases[] = {
      {"nothing queued", 0, {}, milliseconds(0), "flush input"},
      {"a far side that reads slowly, within the half second", 120, milliseconds(400),
       milliseconds(1400), "flush input"},
      {"a far side that takes nothing: the send time and half a second", 120, kStuck,
       milliseconds(1500), "flush both"},
      {"never more than 5 s", 1000, kStuck, milliseconds(5000), "flush both"},
  };
  struct Way {
    const char* what;
    void (*restore)(TerminalMode&);
  } ways[] = {
      {"Restore", [](TerminalMode& mode) { mode.Restore(); }},
      {"at a signal", [](TerminalMode&) { RestoreAllTerminals(); }},
  };
  for (const Way& way : ways) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.what) + ", " + c.what);
      VirtualClock clock;
      FakeSerialDevice device(clock);
      const termios before = device.settings;
      int fd = device.Open(device.path.c_str(), 0);
      TerminalMode mode(fd, device);
      mode.TreatAsSerialLine();
      ASSERT_TRUE(mode.EnterRawLine({.speed = B1200}));
      device.hold_off = c.hold_off;
      std::string bytes(c.bytes, 'x');
      ASSERT_EQ(device.Write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(c.bytes));
      device.events.clear();
      way.restore(mode);
      ASSERT_GE(device.events.size(), 2u);
      EXPECT_EQ(device.events[0].what, c.flush);
      EXPECT_EQ(device.events[0].at, c.flushed_at);
      EXPECT_EQ(device.events[1].what, "set") << "the settings after the flush";
      EXPECT_EQ(device.events[1].at, c.flushed_at);
      EXPECT_TRUE(SameSettings(device.settings, before));
    }
  }
}

TEST(OpenControllingTerminalTest, GivesTheSessionsTerminalOrMinusOne) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // a new session has no controlling terminal yet
    if (OpenControllingTerminal() >= 0) ::_exit(1);
    if (::ioctl(pty.Slave(), TIOCSCTTY, 0) != 0) ::_exit(2);
    int fd = OpenControllingTerminal();
    if (fd < 0 || !::isatty(fd)) ::_exit(3);
    if ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) ::_exit(4);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
