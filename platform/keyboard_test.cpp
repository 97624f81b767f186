#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/io_error.h"
#include "testing/console_doubles.h"
#include "testing/program_stops.h"
#include "testing/test_dir.h"
#include "testing/test_pty.h"

// The terminal database's library keeps a little of each terminal that is
// set up and replaced (these tests set up many line editors, one after the
// other); the leak checker is told to let that be.
extern "C" const char* __lsan_default_suppressions() { return "leak:libtinfo.so\n"; }

namespace platform {
namespace {

using testing_support::ReadUntilQuiet;
using testing_support::SameSettings;
using testing_support::SettingsOf;
using testing_support::TestPty;

void Type(int fd, const std::string& bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// What the terminal has echoed so far (the master's side of the pty).
std::string Echoed(int master) { return ReadUntilQuiet(master, std::string::npos, 100); }

bool LineMode(int fd) {
  termios t{};
  ::tcgetattr(fd, &t);
  return (t.c_lflag & ICANON) != 0;
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty.Ok()); }
  TestPty pty;
  testing_support::StringConsole echo;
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

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Plays a person who types `keys` once the line has been asked for.
class Typist {
 public:
  Typist(int master, std::string keys)
      : thread_([master, keys] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          Type(master, keys);
        }) {}
  ~Typist() { thread_.join(); }

 private:
  std::thread thread_;
};

TEST_F(KeyboardTest, TypedLineIsEditedThenKeysAreRawAgain) {
  Keyboard keyboard(pty.Slave(), echo);
  EXPECT_FALSE(keyboard.KeyPressed());
  std::string line;
  {
    Typist user(pty.Master(), "prog.hexx\177\r");
    ASSERT_EQ(keyboard.ReadLine("NAME:", line), Answer::kLine);
  }
  EXPECT_EQ(line, "prog.hex");
  EXPECT_FALSE(LineMode(pty.Slave()));
  EXPECT_EQ(echo.Text().rfind("NAME:", 0), 0u) << echo.Text();
  EXPECT_NE(echo.Text().find("prog.hex"), std::string::npos) << "the editor draws the line";
  EXPECT_EQ(echo.Text().back(), '\n');
  EXPECT_EQ(Echoed(pty.Master()), "") << "everything is drawn on the screen";
  Type(pty.Master(), "k");
  EXPECT_EQ(keyboard.ReadKey(), 'k');
}

// Between two lines the editor leaves the signal keys and the echo off, so
// that a Ctrl-C typed right after an answer is a key, not the end.
TEST_F(KeyboardTest, AfterALineCtrlCIsAKeyAndNothingIsEchoed) {
  Keyboard keyboard(pty.Slave(), echo);
  std::string line;
  {
    Typist user(pty.Master(), "prog.hex\r");
    ASSERT_EQ(keyboard.ReadLine("NAME:", line), Answer::kLine);
  }
  EXPECT_EQ(line, "prog.hex");
  EXPECT_EQ(Echoed(pty.Master()), "");
  Type(pty.Master(), "\003\n");
  char got[2] = {};
  ASSERT_EQ(::read(pty.Slave(), got, 2), 2);
  EXPECT_EQ(std::string(got, 2), "\003\n");
  EXPECT_EQ(Echoed(pty.Master()), "") << "nothing echoed";
}

TEST_F(KeyboardTest, LineTypedAheadInRawModeIsTakenAndShown) {
  Keyboard keyboard(pty.Slave(), echo);
  EXPECT_FALSE(keyboard.KeyPressed());
  Type(pty.Master(), "\006prog.hexx\177\r\004");
  EXPECT_EQ(keyboard.ReadKey(), 6);
  std::string line;
  ASSERT_EQ(keyboard.ReadLine("", line), Answer::kLine);
  EXPECT_EQ(line, "prog.hex");
  EXPECT_NE(echo.Text().find("prog.hex"), std::string::npos) << echo.Text();
  EXPECT_EQ(keyboard.ReadKey(), 4);
}

TEST_F(KeyboardTest, EndOfFileKeyAtAPromptIsAnEmptyAnswer) {
  Keyboard keyboard(pty.Slave(), echo);
  termios t{};
  ::tcgetattr(pty.Slave(), &t);
  EXPECT_FALSE(keyboard.KeyPressed());
  std::string line = "old";
  {
    Typist user(pty.Master(), std::string(1, static_cast<char>(t.c_cc[VEOF])));
    EXPECT_EQ(keyboard.ReadLine("", line), Answer::kLine);
  }
  EXPECT_EQ(line, "");
  EXPECT_FALSE(keyboard.Ended());
  EXPECT_EQ(echo.Text().back(), '\n') << "what follows starts on a line of its own";
}

// What the keys give as a typed line: the editing keys edit, and no other
// key's escape sequence gets into the line.
TEST_F(KeyboardTest, EditingKeysAndNothingElse) {
  struct Case {
    std::string keys, line;
  } cases[] = {
      {"abc\033[D\033[D\033[3~X\033[H<\033[F>\r", "<aXc>"},
      {"abc\033OD\033OD\033[1~<\033[4~>\r", "<abc>"},              // other spellings
      {"abc\001<\005>\002\002\004\r", "<ab>"},                     // Ctrl-A, E, B, D
      {"one two\033[1;5DX\033[1;5C!\r", "one Xtwo!"},              // by words
      {"abcd\b\177x\r", "abx"},                                    // both Backspaces
      {"abc\025xy\r", "xy"},                                       // Ctrl-U
      {"a\033[15~b\033[1;5Pc\033[24;2~d\033[Ze\r", "abcde"},       // function keys
      {"a\033[<0;3;4Mb\033[99~c\033[1;2Ad\r", "abcd"},             // a mouse report, unknown keys
      {"a\026\033xb\026\tc\r", "abc"},                             // Ctrl-V, Alt-x
      {"a\033\033[Ab\033Oc\033[2~d\r", "abd"},                     // Alt-Up, Alt-O, Ins
      {"a\x1b[1;3Cb\022\030c\r", "abc"},                           // Alt-Right, Ctrl-R, Ctrl-X
      {"caf\xc3\xa9 \xe2\x82\xac\r", "caf\xc3\xa9 \xe2\x82\xac"},  // beyond ASCII, as typed
  };
  for (const Case& c : cases) {
    Keyboard keyboard(pty.Slave(), echo);
    EXPECT_FALSE(keyboard.KeyPressed());
    std::string line;
    {
      Typist user(pty.Master(), c.keys);
      ASSERT_EQ(keyboard.ReadLine("", line), Answer::kLine);
    }
    EXPECT_EQ(line, c.line) << "keys: " << c.keys;
    EXPECT_EQ(line.find('\033'), std::string::npos);
  }
}

TEST_F(KeyboardTest, EscAndCtrlCCancelAndTheKeysGoOn) {
  for (std::string cancel : {"\033", "\003"}) {
    Keyboard keyboard(pty.Slave(), echo);
    EXPECT_FALSE(keyboard.KeyPressed());
    std::string line = "old";
    {
      Typist user(pty.Master(), "abc" + cancel);
      EXPECT_EQ(keyboard.ReadLine("", line), Answer::kCancelled);
    }
    EXPECT_EQ(line, "old");
    EXPECT_FALSE(keyboard.Ended());
    EXPECT_FALSE(LineMode(pty.Slave())) << "raw again";
    Type(pty.Master(), "k");
    EXPECT_EQ(keyboard.ReadKey(), 'k');
    {
      Typist user(pty.Master(), "next\r");
      ASSERT_EQ(keyboard.ReadLine("", line), Answer::kLine);
    }
    EXPECT_EQ(line, "next");
  }
}

TEST_F(KeyboardTest, UpAndDownRecallTheLinesTypedBefore) {
  Keyboard keyboard(pty.Slave(), echo);
  EXPECT_FALSE(keyboard.KeyPressed());
  struct Case {
    std::string keys, line;
  } cases[] = {
      {"one.hex\r", "one.hex"},
      {"two.hex\r", "two.hex"},
      {"\033[A\033[A\r", "one.hex"},
      {"\033[A\033[A\033[A\033[B\r", "two.hex"},  // one.hex, two.hex, one.hex, back
      {"\033[Ax\033", ""},                        // cancelled: not kept
      {"\033[A\r", "two.hex"},
  };
  for (const Case& c : cases) {
    std::string line;
    Typist user(pty.Master(), c.keys);
    keyboard.ReadLine("", line);
    EXPECT_EQ(line, c.line) << "keys: " << c.keys;
  }
}

TEST_F(KeyboardTest, TabCompletesFileNames) {
  testing_support::TestDir dir;
  for (const char* name : {"prog.hex", "plain1.hex", "plain2.hex", "my file.hex"}) {
    dir.WriteFile(name, "");
  }
  std::filesystem::create_directory(dir / "sub");
  dir.WriteFile("sub/deep.hex", "");
  struct Case {
    std::string keys, line;
  } cases[] = {
      {"/pr\t\r", "/prog.hex"},       {"/pl\t\r", "/plain"},        // as far as the names agree
      {"/pl\t1\t\r", "/plain1.hex"},  {"/my\t\r", "/my file.hex"},  // a blank is part of the name
      {"/s\td\t\r", "/sub/deep.hex"}, {"/none\t\r", "/none"},
  };
  for (const Case& c : cases) {
    Keyboard keyboard(pty.Slave(), echo);
    EXPECT_FALSE(keyboard.KeyPressed());
    std::string line;
    {
      Typist user(pty.Master(), dir.Path() + c.keys);
      ASSERT_EQ(keyboard.ReadLine("", line), Answer::kLine);
    }
    EXPECT_EQ(line, dir.Path() + c.line) << "keys: " << c.keys;
  }
  // Where the names part, the first Tab rings the bell and the second one
  // lists them.
  echo.Clear();
  Keyboard keyboard(pty.Slave(), echo);
  EXPECT_FALSE(keyboard.KeyPressed());
  std::string line;
  {
    Typist user(pty.Master(), dir.Path() + "/plain\t\t\r");
    ASSERT_EQ(keyboard.ReadLine("", line), Answer::kLine);
  }
  EXPECT_NE(echo.Text().find("\a"), std::string::npos) << echo.Text();
  EXPECT_EQ(Count(echo.Text(), "plain1.hex  plain2.hex"), 1u) << echo.Text();
}

TEST_F(KeyboardTest, ACharacterThatCodePage437LacksRingsTheBell) {
  Keyboard keyboard(pty.Slave(), echo);
  Type(pty.Master(), "\xe2\x82\xac\xc3\xa9");
  EXPECT_EQ(keyboard.ReadKey(), 0x82);
  EXPECT_EQ(echo.Text(), "\a");
}

// A screen that cannot be written stops the program from inside the line
// editor: the stop comes out of ReadLine at once, with no key typed, and the
// terminal gets its settings back.
TEST_F(KeyboardTest, AScreenThatFailsWhileALineIsEditedStopsTheProgram) {
  class FailingScreen : public common::Console {
   public:
    void Write(std::string_view) override { common::IoErrorStop("console output", EIO); }
  } screen;
  termios before = SettingsOf(pty.Slave());
  {
    Keyboard keyboard(pty.Slave(), screen);
    EXPECT_FALSE(keyboard.KeyPressed());
    std::string line = "kept";
    common::ProgramStop stop = testing_support::StopOf([&] { keyboard.ReadLine("NAME:", line); });
    EXPECT_EQ(stop.ExitCode(), EIO);
    EXPECT_EQ(stop.Message(), "\nI/O error: console output: Input/output error");
    EXPECT_EQ(line, "kept");
  }
  EXPECT_TRUE(SameSettings(SettingsOf(pty.Slave()), before));
}

TEST_F(KeyboardTest, TerminalThatGoesAwayEndsTheInput) {
  Keyboard keyboard(pty.Slave(), echo);
  EXPECT_FALSE(keyboard.KeyPressed());
  pty.CloseMaster();
  EXPECT_TRUE(keyboard.KeyPressed());
  EXPECT_EQ(keyboard.ReadKey(), kEsc);
  EXPECT_TRUE(keyboard.Ended());
  std::string line;
  EXPECT_EQ(keyboard.ReadLine("", line), Answer::kEnded);
}

// The system's calls on the real terminal, with the waits for keys
// counted: a reader that waits without letting time pass (a spin) is cut off
// after `limit` of them, its terminal then read as ended.
class CountingCalls : public TtyCalls {
 public:
  explicit CountingCalls(int limit) : limit_(limit) {}
  int polls = 0;

  int Poll(pollfd* fds, nfds_t count, int timeout_ms) override {
    if (++polls > limit_) {
      errno = EIO;
      return -1;
    }
    return real_.Poll(fds, count, timeout_ms);
  }
  int Open(const char* path, int flags) override { return real_.Open(path, flags); }
  int Close(int fd) override { return real_.Close(fd); }
  bool IsTerminal(int fd) override { return real_.IsTerminal(fd); }
  int Lock(int fd) override { return real_.Lock(fd); }
  int GetAttributes(int fd, termios& t) override { return real_.GetAttributes(fd, t); }
  int SetAttributes(int fd, const termios& t) override { return real_.SetAttributes(fd, t); }
  int GetSpeeds(int fd, int& in, int& out) override { return real_.GetSpeeds(fd, in, out); }
  int SetSpeeds(int fd, int baud) override { return real_.SetSpeeds(fd, baud); }
  int Control(int fd, unsigned long request, int* argument) override {
    return real_.Control(fd, request, argument);
  }
  int SendBreak(int fd) override { return real_.SendBreak(fd); }
  int Drain(int fd) override { return real_.Drain(fd); }
  int Flush(int fd, int queue) override { return real_.Flush(fd, queue); }
  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    return real_.Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    return real_.Write(fd, data, size);
  }
  void Pause(int ms) override { real_.Pause(ms); }

 private:
  TtyCalls& real_ = SystemTtyCalls();
  int limit_;
};

// Ctrl-F and ESC typed at once: the ESC is still undecided when the prompt
// that Ctrl-F asks for starts. It is decided there, after its wait and no
// busier than that, and cancels the prompt; the next key is a key of its
// own, not Alt with it.
TEST_F(KeyboardTest, AnEscUndecidedWhenAPromptStartsCancelsIt) {
  CountingCalls calls(1000);
  Keyboard keyboard(pty.Slave(), echo, calls);
  EXPECT_FALSE(keyboard.KeyPressed());
  Type(pty.Master(), "\006\033");
  EXPECT_EQ(keyboard.ReadKey(), 6);
  calls.polls = 0;
  std::string line = "old";
  // Typed well after the ESC's wait: keys for the terminal session, or, if
  // the ESC were left undecided, Alt-K and an Enter for the prompt.
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Type(pty.Master(), "k\r");
  });
  EXPECT_EQ(keyboard.ReadLine("NAME:", line), Answer::kCancelled);
  user.join();
  EXPECT_LT(calls.polls, 20) << "the ESC's wait was waited, not spun";
  EXPECT_EQ(line, "old");
  EXPECT_FALSE(keyboard.Ended());
  EXPECT_EQ(keyboard.ReadKey(), 'k');
  EXPECT_EQ(keyboard.ReadKey(), '\r');
}

// While a prompt is open the terminal has the user's own settings, but for
// the editor's: software flow control and BREAK as the user had them, not
// as raw keys have them.
TEST_F(KeyboardTest, APromptHasTheUsersInputFlags) {
  termios user = SettingsOf(pty.Slave());
  user.c_iflag |= IXON | BRKINT;
  ASSERT_EQ(::tcsetattr(pty.Slave(), TCSANOW, &user), 0);
  Keyboard keyboard(pty.Slave(), echo);
  EXPECT_FALSE(keyboard.KeyPressed());
  EXPECT_EQ(SettingsOf(pty.Slave()).c_iflag & (IXON | BRKINT), 0u) << "raw keys";
  termios at_prompt{};
  std::thread user_types([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    at_prompt = SettingsOf(pty.Slave());
    Type(pty.Master(), "a.hex\r");
  });
  std::string line;
  EXPECT_EQ(keyboard.ReadLine("NAME:", line), Answer::kLine);
  user_types.join();
  EXPECT_EQ(line, "a.hex");
  EXPECT_EQ(at_prompt.c_iflag & (IXON | BRKINT), static_cast<tcflag_t>(IXON | BRKINT));
  EXPECT_EQ(at_prompt.c_lflag & (ISIG | ECHO), 0u) << "the editor's own";
}

// The terminal hung up while a prompt is open, nothing typed: the prompt
// ends with the input, and gives no (empty) name.
TEST_F(KeyboardTest, AHangUpAtAnEmptyPromptEndsIt) {
  Keyboard keyboard(pty.Slave(), echo);
  EXPECT_FALSE(keyboard.KeyPressed());
  std::string line = "old";
  std::thread hang_up([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pty.CloseMaster();
  });
  EXPECT_EQ(keyboard.ReadLine("NAME:", line), Answer::kEnded);
  hang_up.join();
  EXPECT_EQ(line, "old");
  EXPECT_TRUE(keyboard.Ended());
}

// Tab's list of the names that begin alike shows a directory by its name,
// marked with "/".
TEST_F(KeyboardTest, TabListsDirectoriesByName) {
  testing_support::TestDir dir;
  dir.WriteFile("same.hex", "");
  std::filesystem::create_directory(dir / "samples");
  Keyboard keyboard(pty.Slave(), echo);
  EXPECT_FALSE(keyboard.KeyPressed());
  std::string line;
  {
    Typist user(pty.Master(), dir.Path() + "/sam\t\t\r");
    ASSERT_EQ(keyboard.ReadLine("", line), Answer::kLine);
  }
  EXPECT_EQ(line, dir.Path() + "/sam");
  EXPECT_EQ(Count(echo.Text(), "\nsame.hex  samples/  \n"), 1u) << echo.Text();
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
  testing_support::StringConsole echo_;
};

TEST_F(PipeKeyboardTest, BytesAreKeysAndLinesAreEchoed) {
  Keyboard keyboard(fds_[0], echo_);
  EXPECT_FALSE(keyboard.IsTerminal());
  EXPECT_FALSE(keyboard.KeyPressed());
  Send("\006prog.hex\r\n\004\033OP");
  EXPECT_EQ(keyboard.ReadKey(), 6);
  std::string line;
  ASSERT_EQ(keyboard.ReadLine("", line), Answer::kLine);
  EXPECT_EQ(line, "prog.hex");
  EXPECT_EQ(echo_.Text(), "prog.hex\n");
  EXPECT_EQ(keyboard.ReadKey(), 4);
  EXPECT_EQ(keyboard.ReadKey(), 0);
  EXPECT_EQ(keyboard.ReadKey(), 59);
  CloseInput();
  // The end of the input reads as ESC, again and again.
  EXPECT_EQ(keyboard.ReadKey(), kEsc);
  EXPECT_EQ(keyboard.ReadKey(), kEsc);
  EXPECT_EQ(keyboard.ReadLine("", line), Answer::kEnded);
}

TEST_F(PipeKeyboardTest, EscAtTheEndOfInputIsEsc) {
  Keyboard keyboard(fds_[0], echo_);
  Send("x\033");
  CloseInput();
  EXPECT_EQ(keyboard.ReadKey(), 'x');
  EXPECT_EQ(keyboard.ReadKey(), kEsc);
  EXPECT_TRUE(keyboard.Ended());
}

// An ESC read as a key, still undecided when a line is asked for, is the
// line's first character; the key after the line is a key of its own.
TEST_F(PipeKeyboardTest, AnUndecidedEscBeginsTheLine) {
  Keyboard keyboard(fds_[0], echo_);
  Send("a\033");
  EXPECT_EQ(keyboard.ReadKey(), 'a');
  Send("name\nk");
  std::string line;
  ASSERT_EQ(keyboard.ReadLine("", line), Answer::kLine);
  EXPECT_EQ(line, "\033name");
  EXPECT_EQ(keyboard.ReadKey(), 'k');
}

TEST_F(PipeKeyboardTest, LastLineWithoutLineEndAndLongLines) {
  Keyboard keyboard(fds_[0], echo_);
  Send(std::string(300, 'n') + "\nlast");
  CloseInput();
  std::string line;
  ASSERT_EQ(keyboard.ReadLine("", line), Answer::kLine);
  EXPECT_EQ(line, std::string(255, 'n'));
  ASSERT_EQ(keyboard.ReadLine("", line), Answer::kLine);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(keyboard.ReadLine("", line), Answer::kEnded);
}

}  // namespace
}  // namespace platform
