// The real simload at a terminal of its own, played by a person: records
// typed at the terminal, and the command keys typed there while the hex file
// comes on the standard input.

#include <signal.h>
#include <sys/resource.h>
#include <termios.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/board_session.h"
#include "testing/fake_emulator.h"
#include "testing/shell_job.h"
#include "testing/test_dir.h"
#include "testing/test_pty.h"

namespace loader {
namespace {

using std::chrono::milliseconds;
using testing_support::BoardSession;
using testing_support::KeyboardKind;
using testing_support::SessionOptions;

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

  testing_support::TestDir dir_;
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
    EXPECT_TRUE(testing_support::SameSettings(testing_support::SettingsOf(s->KeyboardTerminal()),
                                              s->KeyboardBefore()));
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
  EXPECT_TRUE(testing_support::SameSettings(testing_support::SettingsOf(s->KeyboardTerminal()),
                                            s->KeyboardBefore()));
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
      ASSERT_TRUE(s->WaitForKeysTaken());
      s->Signal(sig);
      EXPECT_EQ(s->Finish(), 128 + sig) << strsignal(sig);
      EXPECT_TRUE(testing_support::SameSettings(testing_support::SettingsOf(s->KeyboardTerminal()),
                                                s->KeyboardBefore()))
          << strsignal(sig) << (typing ? " while typing" : " in the command loop");
    }
  }
}

// Edit, assemble, run: quarbo writes two new builds while simload watches,
// then a file appears and is gone before it is read, then one with a broken
// record. Each build lands with its reset;
// the broken one sends nothing and the second build stays, in the emulator
// and in the simulator's trace alike.
class WatchedBuilds : public SimloadAtATerminal {
 protected:
  // A program that loads A with `value` and stays there: 74 vv 80 FE.
  void Build(int value) {
    dir_.WriteFile("PROG.A51",
                   "\tORG\t0\r\n\tMOV\tA,#" + std::to_string(value) + "\r\n\tSJMP\t$\r\n\tEND\r\n");
    std::string command = "cd '" + dir_.Path() + "' && '" QUARBO_PATH "' prog >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // Serves until the program's output holds `text` `times` times.
  static bool AwaitCount(BoardSession& s, const std::string& text, std::size_t times) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Count(s.Output(), text) < times) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      s.Serve(milliseconds(10));
    }
    return true;
  }
  // Runs a watched session against the port `words` name.
  void RunSession(const std::vector<std::string>& port_words) {
    Build(1);
    std::vector<std::string> words = {SIMLOAD_PATH};
    words.insert(words.end(), port_words.begin(), port_words.end());
    words.insert(words.end(), {"-watch", "prog.hex"});
    SessionOptions options;
    options.keyboard = KeyboardKind::kTerminal;
    options.directory = dir_.Path();
    BoardSession s(options, words);
    ASSERT_TRUE(s.Started());
    ASSERT_TRUE(s.WaitForOutput("watching PROG.HEX for new builds", std::chrono::seconds(30)))
        << s.Output();
    for (std::size_t build = 1; build <= 2; ++build) {
      Build(static_cast<int>(build) + 1);
      ASSERT_TRUE(AwaitCount(s, ": new build sent (", build)) << s.Output();
    }
    // Written, and gone before it could be read.
    dir_.WriteFile("PROG.HEX", "01 0000:FF 00FF\r\n");
    std::filesystem::remove(dir_ / "PROG.HEX");
    ASSERT_TRUE(AwaitCount(s, " ERROR: PROG.HEX: cant open file :PROG.HEX; nothing sent", 1))
        << s.Output();
    std::ofstream(dir_ / "PROG.HEX", std::ios::binary) << "04 0000:74 09 80 FE 01FB\r\n01 0004\r\n";
    ASSERT_TRUE(AwaitCount(s,
                           " ERROR: PROG.HEX: input format in line 2; nothing sent, the last "
                           "good image stays",
                           1))
        << s.Output();
    s.Type("\x1b");
    EXPECT_EQ(s.Finish(), 0) << s.Output();
    EXPECT_EQ(Count(s.Output(), ", target reset"), 2u) << s.Output();
  }
};

TEST_F(WatchedBuilds, LandInTheEmulator) {
  testing_support::EmulatorBehaviour behaviour;
  behaviour.banner_delay = milliseconds(50);
  testing_support::FakeEmulator fake(behaviour);
  ASSERT_TRUE(fake.Ok());
  RunSession({"-EMU=" + fake.Port()});
  // Three transfers (the first and two builds), each its own reset.
  EXPECT_EQ(fake.Resets(), 3);
  auto sram = fake.Sram();
  EXPECT_EQ(std::vector<int>(sram.begin(), sram.begin() + 5),
            (std::vector<int>{0x74, 0x03, 0x80, 0xFE, 0xFF}));
  for (const testing_support::EmulatorFrame& f : fake.Frames()) EXPECT_TRUE(f.target_in_reset);
}

TEST_F(WatchedBuilds, LandInTheSimulator) {
  RunSession({"-DEV=" + dir_ / "port.trace"});
  // What the simulator received: each transfer's bytes, and the resets.
  std::string received;
  std::istringstream trace(dir_.ReadFile("port.trace"));
  for (std::string line; std::getline(trace, line);) {
    if (line.starts_with("DATA ")) received += line.substr(5) + " ";
    if (line == "CONTROL 00") received += "| ";
  }
  EXPECT_EQ(received, "74 01 80 FE 74 02 80 FE | 74 03 80 FE | ");
}

// Stop and continue in the command loop, under a shell that leaves the
// terminal as a stopped job left it (dash): while simload is stopped the
// terminal has the user's settings (stty -a as before); once it goes on,
// the keys are raw again.
TEST_F(SimloadAtATerminal, StopAndContinueUnderAShell) {
  if (!testing_support::ShellJob::ShellThere())
    GTEST_SKIP() << "no " << testing_support::ShellJob::kShell;
  dir_.WriteFile("prog.hex", kRecord + "\r\n");
  testing_support::ShellJob job({}, dir_.Path());
  testing_support::BoardSession& s = job.Session();
  ASSERT_TRUE(job.Ready()) << s.Output();
  std::string user = job.SttyAll();
  ASSERT_TRUE(job.Run(std::string(SIMLOAD_PATH) + " -DEV=port.trace prog.hex", "ENTER COMANND>>"))
      << s.Output();
  ASSERT_TRUE(s.WaitForKeysTaken());
  termios raw = job.Settings();
  ASSERT_FALSE(testing_support::SameSettings(raw, s.KeyboardBefore()));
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
