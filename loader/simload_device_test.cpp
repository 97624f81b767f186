// The real simload at a terminal of its own, played by a person: records
// typed at the terminal, and the command keys typed there while the hex file
// comes on the standard input.

#include <signal.h>
#include <sys/resource.h>
#include <termios.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/fake_board.h"
#include "testing/shell_job.h"
#include "testing/test_dir.h"
#include "testing/test_pty.h"

namespace loader {
namespace {

using std::chrono::milliseconds;
using terminal::BoardSession;
using terminal::KeyboardKind;
using terminal::SessionOptions;

const std::string kRecord = "03 0000:02 00 30 0032";
const std::string kThreeBytes =
    "DATA 02\nCONTROL 05\nCONTROL 04\n"
    "DATA 00\nCONTROL 05\nCONTROL 04\n"
    "DATA 30\nCONTROL 05\nCONTROL 04\n";
const std::string kReset = "CONTROL 00\nDELAY 100\nCONTROL 04\n";

class SimloadAtATerminal : public ::testing::Test {
 protected:
  std::unique_ptr<BoardSession> Start(std::vector<std::string> words, std::string stdin_file = {},
                                      SessionOptions options = {}) {
    words.insert(words.begin(), {SIMLOAD_PATH, "-DEV=" + dir_ / "port.trace"});
    options.keyboard = KeyboardKind::kTerminal;
    options.directory = dir_.Path();
    options.stdin_file = std::move(stdin_file);
    auto session = std::make_unique<BoardSession>(options, words);
    EXPECT_TRUE(session->Started());
    return session;
  }
  // Types `keys`, each after the prompt has come once more.
  void Command(BoardSession& s, const std::string& keys) {
    for (char key : keys) {
      std::size_t seen = Count(s.Output(), "ENTER COMANND>>");
      s.Type(std::string(1, key));
      for (int i = 0; i < 300 && Count(s.Output(), "ENTER COMANND>>") == seen; ++i) {
        s.Serve(milliseconds(10));
      }
    }
  }
  static std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  }

  common::TestDir dir_;
};

TEST_F(SimloadAtATerminal, RecordsTypedEndWithCtrlZOrCtrlDAndNothingIsSuspended) {
  for (std::string end : {"\x1a", "\x04\x04"}) {
    auto s = Start({});
    ASSERT_TRUE(s->WaitForOutput("reading HEX data from file:"));
    s->Type(kRecord + end);
    ASSERT_TRUE(s->WaitForOutput("ENTER COMANND>>")) << s->Output();
    EXPECT_NE(s->Output().find("<<" + kRecord + " >>EPROM @0000\r\n"), std::string::npos)
        << s->Output();
    EXPECT_NE(s->Output().find(kRecord), s->Output().find("<<" + kRecord) + 2) << "echoed as typed";
    s->Type("\x1b");
    EXPECT_EQ(s->Finish(), 0);
    EXPECT_EQ(dir_.ReadFile("port.trace"), kThreeBytes);
    EXPECT_TRUE(
        platform::SameSettings(platform::SettingsOf(s->KeyboardTerminal()), s->KeyboardBefore()));
  }
}

TEST_F(SimloadAtATerminal, EnterEndsATypedRecord) {
  auto s = Start({});
  ASSERT_TRUE(s->WaitForOutput("reading HEX data from file:"));
  s->Type("01 0000:02 0002\r");
  ASSERT_TRUE(s->WaitForOutput(">>EPROM @0000")) << s->Output();
  s->Type("02 0001:00 30 0030\r\x04");
  ASSERT_TRUE(s->WaitForOutput("ENTER COMANND>>")) << s->Output();
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(dir_.ReadFile("port.trace"), kThreeBytes);
}

// simload < prog.hex: the keys come from the terminal all the same, and an
// extended key is 0 and its scan code, each a key: Ins is 0 and 82, "R".
TEST_F(SimloadAtATerminal, KeysComeFromTheTerminalWhileTheFileIsTheStandardInput) {
  dir_.WriteFile("prog.hex", kRecord + "\r\n");
  auto s = Start({}, dir_ / "prog.hex");
  ASSERT_TRUE(s->WaitForOutput("ENTER COMANND>>")) << s->Output();
  Command(*s, "lR");
  s->Type("\x1b[2~");  // Ins
  s->Serve(milliseconds(300));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(dir_.ReadFile("port.trace"), kThreeBytes + kThreeBytes + kReset + kReset);
  EXPECT_EQ(Count(s->Output(), "ENTER COMANND>>"), 5u) << s->Output();
  EXPECT_TRUE(
      platform::SameSettings(platform::SettingsOf(s->KeyboardTerminal()), s->KeyboardBefore()));
}

// A signal that ends simload, in the command loop's raw mode or while
// records are typed, gives the terminal its settings back and still ends the
// program as that signal.
TEST_F(SimloadAtATerminal, ASignalGivesTheTerminalItsSettingsBack) {
  struct rlimit no_core {};
  ::setrlimit(RLIMIT_CORE, &no_core);
  dir_.WriteFile("prog.hex", kRecord + "\r\n");
  SessionOptions options;
  options.environment = {"ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0"};
  for (int sig : {SIGQUIT, SIGSEGV, SIGALRM, SIGUSR2}) {
    for (bool typing : {false, true}) {
      auto s = typing ? Start({}, {}, options) : Start({"prog.hex"}, {}, options);
      ASSERT_TRUE(s->WaitForOutput(typing ? "reading HEX data" : "ENTER COMANND>>"));
      s->Serve(milliseconds(100));
      ASSERT_FALSE(
          platform::SameSettings(platform::SettingsOf(s->KeyboardTerminal()), s->KeyboardBefore()));
      s->Signal(sig);
      EXPECT_EQ(s->Finish(), 128 + sig) << strsignal(sig);
      EXPECT_TRUE(
          platform::SameSettings(platform::SettingsOf(s->KeyboardTerminal()), s->KeyboardBefore()))
          << strsignal(sig) << (typing ? " while typing" : " in the command loop");
    }
  }
}

// Stop and continue in the command loop, under a shell that leaves the
// terminal as a stopped job left it (dash): while simload is stopped the
// terminal has the user's settings (stty -a as before); once it goes on,
// the keys are raw again.
TEST_F(SimloadAtATerminal, StopAndContinueUnderAShell) {
  if (!terminal::ShellJob::ShellThere()) GTEST_SKIP() << "no " << terminal::ShellJob::kShell;
  dir_.WriteFile("prog.hex", kRecord + "\r\n");
  terminal::ShellJob job({}, dir_.Path());
  terminal::BoardSession& s = job.Session();
  ASSERT_TRUE(job.Ready()) << s.Output();
  std::string user = job.SttyAll();
  ASSERT_TRUE(job.Run(std::string(SIMLOAD_PATH) + " -DEV=port.trace prog.hex", "ENTER COMANND>>"))
      << s.Output();
  s.Serve(milliseconds(200));
  termios raw = job.Settings();
  ASSERT_FALSE(platform::SameSettings(raw, s.KeyboardBefore()));
  ASSERT_TRUE(job.Stop()) << s.Output();
  EXPECT_EQ(job.SttyAll(), user);
  ASSERT_TRUE(job.Continue(raw)) << s.Output();
  std::size_t prompts = Count(s.Output(), "ENTER COMANND>>");
  s.Type("l");
  for (int i = 0; i < 300 && Count(s.Output(), "ENTER COMANND>>") == prompts; ++i) {
    s.Serve(milliseconds(10));
  }
  s.Type("\x1b");
  s.Serve(milliseconds(300));
  ASSERT_TRUE(job.Run("echo back", "back\r\n$ ")) << s.Output();
  EXPECT_EQ(dir_.ReadFile("port.trace"), kThreeBytes + kThreeBytes) << "the key after fg acted";
  EXPECT_EQ(job.SttyAll(), user) << "given back at the end";
}

}  // namespace
}  // namespace loader
