// The real peltix against a fake board on the other side of a
// pseudo-terminal, with keys from a pipe or from a terminal of its own.

#include <signal.h>
#include <sys/resource.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/any_speed.h"
#include "platform/port_list.h"
#include "terminal/port_listing.h"
#include "testing/board_session.h"
#include "testing/shell_job.h"
#include "testing/test_dir.h"
#include "testing/test_pty.h"

namespace terminal {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing_support::BoardKind;
using testing_support::BoardSession;
using testing_support::KeyboardKind;
using testing_support::SessionOptions;
using testing_support::ShellJob;

const std::string kPlainFile =
    "03 0000:02 00 30 0032\r\n"
    "02 0100:01 02 0003\r\n";
const std::string kPlainOnTheWire = "h03 0000:02 00 30 0032 h02 0100:01 02 0003 \r";
const std::string kIntelFile =
    ":03000000020030CB\r\n"
    ":00000001FF\r\n";

const std::string kBanner =
    "\n"
    "PELTIX                     ESC    : exit program   \n"
    "CTRL F: enter filename ;   CTRL D : start download \n";

class PeltixDeviceTest : public ::testing::Test {
 protected:
  std::unique_ptr<BoardSession> Start(BoardKind board, KeyboardKind keyboard,
                                      std::vector<std::string> words, SessionOptions options = {}) {
    words.insert(words.begin(), {PELTIX_PATH, "-dev=@PORT@"});
    options.board = board;
    options.keyboard = keyboard;
    options.directory = dir_.Path();
    auto session = std::make_unique<BoardSession>(options, words);
    EXPECT_TRUE(session->Started());
    return session;
  }
  testing_support::TestDir dir_;
};

using testing_support::SameSettings;
using testing_support::SettingsOf;

TEST_F(PeltixDeviceTest, PlainDownloadToAMonitor) {
  dir_.WriteFile("PROG.HEX", kPlainFile);
  auto s = Start(BoardKind::kMonitor, KeyboardKind::kPipe, {"-nodialog", "prog.hex"});
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Received(), kPlainOnTheWire);
  EXPECT_EQ(s->Output(), kBanner +
                             "DOWNLOAD OF :PROG.HEX\n"
                             "<<03 0000:02 00 30 0032>>\n"
                             "<<02 0100:01 02 0003>>\n"
                             "FILE TRANSFER COMPLETE\n");
  EXPECT_EQ(s->Errors(), "");
}

TEST_F(PeltixDeviceTest, BoardsThatFailTheFirstLine) {
  dir_.WriteFile("PROG.HEX", kPlainFile);
  for (BoardKind board : {BoardKind::kSilent, BoardKind::kEcho, BoardKind::kFlood}) {
    auto s = Start(board, KeyboardKind::kPipe, {"-nodialog", "prog.hex"});
    EXPECT_EQ(s->Finish(), 1);
    EXPECT_EQ(s->Received(), "h");
    EXPECT_EQ(s->Output(), kBanner +
                               "DOWNLOAD OF :PROG.HEX\n"
                               "<<03 0000:02 00 30 0032>>\n"
                               "ERROR IN FILE DOWNLOAD !\n");
  }
}

// -TIMEOUT: a monitor that answers each byte 400 ms late fails the first
// "h" with a shorter wait, and takes the whole file with a longer one.
TEST_F(PeltixDeviceTest, TimeoutWaitsForASlowMonitor) {
  dir_.WriteFile("PROG.HEX", kPlainFile);
  SessionOptions options;
  options.answer_delay = milliseconds(400);
  auto hasty = Start(BoardKind::kMonitor, KeyboardKind::kPipe,
                     {"-timeout=150", "-nodialog", "prog.hex"}, options);
  EXPECT_EQ(hasty->Finish(), 1);
  EXPECT_EQ(hasty->Received(), "h");
  EXPECT_EQ(hasty->Output(), kBanner +
                                 "DOWNLOAD OF :PROG.HEX\n"
                                 "<<03 0000:02 00 30 0032>>\n"
                                 "ERROR IN FILE DOWNLOAD !\n");

  auto patient = Start(BoardKind::kMonitor, KeyboardKind::kPipe,
                       {"-timeout", "3000", "-nodialog", "prog.hex"}, options);
  EXPECT_EQ(patient->Finish(), 0);
  EXPECT_EQ(patient->Received(), kPlainOnTheWire);
  EXPECT_EQ(patient->Output(), kBanner +
                                   "DOWNLOAD OF :PROG.HEX\n"
                                   "<<03 0000:02 00 30 0032>>\n"
                                   "<<02 0100:01 02 0003>>\n"
                                   "FILE TRANSFER COMPLETE\n");
}

TEST_F(PeltixDeviceTest, IntelDownloadThenTheBoardsAnswerIsShown) {
  dir_.WriteFile("PROG.HEX", kIntelFile);
  auto s = Start(BoardKind::kIntel, KeyboardKind::kPipe, {"-intel"});
  s->Type("\x04prog.hex\n");
  ASSERT_TRUE(s->WaitForOutput("LOADED\r\n")) << s->Output();
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Received(), ":03000000020030CB:00000001FF\r");
  EXPECT_EQ(s->Output(), kBanner +
                             "INTEL HEXFILE operation\n"
                             "ENTER FILENAME :prog.hex\n"
                             "INTEL-\n"
                             "DOWNLOAD OF :prog.hex\n"
                             "<<:03000000020030CB>>\n"
                             "<<:00000001FF>>\n"
                             "FILE TRANSFER COMPLETE\n"
                             "\r\nLOADED\r\n");
}

TEST_F(PeltixDeviceTest, MissingFileSendsNothing) {
  auto s = Start(BoardKind::kMonitor, KeyboardKind::kPipe, {"-nodialog", "none.hex"});
  EXPECT_EQ(s->Finish(), 2);
  EXPECT_EQ(s->Received(), "");
  EXPECT_EQ(s->Output(), kBanner + "DOWNLOAD OF :NONE.HEX\nERROR: FILE NONE.HEX NOT FOUND\n");
}

// A session at a terminal: bold banner, keys raw and decoded, the board's
// bytes drawn as the PC drew them, the typed name edited by the terminal.
TEST_F(PeltixDeviceTest, DialogAtATerminal) {
  dir_.WriteFile("prog.hex", kPlainFile);
  auto s = Start(BoardKind::kMonitor, KeyboardKind::kTerminal, {});
  termios before = s->KeyboardBefore();
  s->BoardSends("READY\r\n\a\x01\x80\x1b[2J");
  ASSERT_TRUE(s->WaitForOutput("READY")) << s->Output();
  ASSERT_TRUE(s->WaitForOutput("[2J"));
  EXPECT_EQ(s->Output(),
            "\x1b[1m"
            "\r\n"
            "PELTIX                     ESC    : exit program   \r\n"
            "CTRL F: enter filename ;   CTRL D : start download \r\n"
            "\x1b[22m"
            "port " +
                s->PortName() +
                ", 4800 baud, 8N1, plain mode, dialog\r\n"
                "READY\r\x1b"
                "D\a\u263A\u00C7\u2190[2J");
  EXPECT_FALSE(SameSettings(SettingsOf(s->KeyboardTerminal()), before)) << "keys are raw";

  s->Type("\x06");
  ASSERT_TRUE(s->WaitForOutput("ENTER FILENAME:"));
  s->Type("prog.hexx\x7f\r");  // the terminal's own editing: x rubbed out
  ASSERT_TRUE(s->WaitForOutput("start DOWNLOAD with CTRL D...\r\n"));
  s->Type("\x04");
  ASSERT_TRUE(s->WaitForOutput("FILE TRANSFER COMPLETE\r\n"));
  s->Type(
      "\x1bOP\x1b[A\x03"
      "a\x7f");
  s->Serve(milliseconds(300));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Received(), kPlainOnTheWire + std::string("\0\x3b\0\x48\x03"
                                                         "a\b",
                                                         7));
  EXPECT_NE(s->Output().find("DOWNLOAD OF :prog.hex\r\n<<03 0000:02 00 30 0032>>\r\n"),
            std::string::npos)
      << s->Output();
  EXPECT_TRUE(SameSettings(SettingsOf(s->KeyboardTerminal()), before)) << "restored";
}

TEST_F(PeltixDeviceTest, FloodDuringAnIntelDownloadReachesNoTerminalAsEscapes) {
  std::string big;
  for (int i = 0; i < 64; ++i) big += ":03000000020030CB\r\n";
  dir_.WriteFile("PROG.HEX", big);
  auto s = Start(BoardKind::kFlood, KeyboardKind::kTerminal, {"-intel"});
  termios before = s->KeyboardBefore();
  ASSERT_TRUE(s->WaitForOutput("start download"));
  s->Type("\x06");
  ASSERT_TRUE(s->WaitForOutput("ENTER FILENAME:"));
  s->Type("prog.hex\r");
  ASSERT_TRUE(s->WaitForOutput("start DOWNLOAD"));
  s->Type("\x04");
  ASSERT_TRUE(s->WaitForOutput("FILE TRANSFER COMPLETE", seconds(20))) << s->Output();
  s->Serve(milliseconds(300));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Received().size(), 64u * 17 + 1);
  // The board's escape sequences arrive as arrows and brackets; the only
  // escapes on the terminal are peltix's own (bold, normal, line down).
  std::string out = s->Output();
  for (std::size_t at = out.find('\x1b'); at != std::string::npos; at = out.find('\x1b', at + 1)) {
    std::string next = out.substr(at + 1, 3);
    EXPECT_TRUE(next.rfind("D", 0) == 0 || next == "[1m" || next == "[22")
        << "escape followed by " << next;
  }
  EXPECT_TRUE(SameSettings(SettingsOf(s->KeyboardTerminal()), before));
}

TEST_F(PeltixDeviceTest, IdleTerminalUsesNoProcessorTime) {
  auto s = Start(BoardKind::kSilent, KeyboardKind::kTerminal, {});
  ASSERT_TRUE(s->WaitForOutput("start download"));
  s->Serve(seconds(3));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_LT(s->CpuTime(), milliseconds(100)) << "over 3 idle seconds";
}

// A port that disappears in the dialog is waited for, without processor
// time, until ESC ends the program.
TEST_F(PeltixDeviceTest, PortThatDisappearsIsWaitedForUntilEsc) {
  SessionOptions options;
  options.port_link = "board";
  auto s = Start(BoardKind::kSilent, KeyboardKind::kTerminal, {}, options);
  termios before = s->KeyboardBefore();
  ASSERT_TRUE(s->WaitForOutput("start download"));
  s->BoardSends("partial line");
  ASSERT_TRUE(s->WaitForOutput("partial line"));
  s->PullPort();
  const std::string message =
      "partial line\r\nserial port board was disconnected; waiting for it to come back (ESC: exit "
      "program)\r\n";
  ASSERT_TRUE(s->WaitForOutput(message)) << "the message on a line of its own: " << s->Output();
  s->Serve(seconds(2));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(seconds(5)), 0);
  EXPECT_EQ(s->Errors(), "");
  EXPECT_LT(s->CpuTime(), milliseconds(200)) << "over 2 seconds of waiting";
  EXPECT_TRUE(SameSettings(SettingsOf(s->KeyboardTerminal()), before));
}

// ... and opened again when it comes back at the same path, with the same
// settings; keys typed meanwhile are not sent.
TEST_F(PeltixDeviceTest, PortThatComesBackIsOpenedAgain) {
  SessionOptions options;
  options.port_link = "board";
  options.watch_port = true;
  auto s = Start(BoardKind::kMonitor, KeyboardKind::kTerminal, {"-19200"}, options);
  ASSERT_TRUE(s->WaitForOutput("start download"));
  s->Type("a");
  s->Serve(milliseconds(200));
  s->PullPort();
  ASSERT_TRUE(s->WaitForOutput("waiting for it to come back (ESC: exit program)\r\n"));
  s->Type("lost");
  s->Serve(milliseconds(300));
  ASSERT_TRUE(s->PlugPortIn());
  ASSERT_TRUE(s->WaitForOutput("serial port board is back: 19200 baud, 8N1\r\n")) << s->Output();
  s->BoardSends("again\r\n");
  ASSERT_TRUE(s->WaitForOutput("again")) << s->Output();
  termios line = s->PortSettings();
  EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B19200));
  EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_lflag & ICANON, 0u);
  s->Type("b");
  s->Serve(milliseconds(200));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Received(), "ab");
  EXPECT_TRUE(SameSettings(SettingsOf(s->KeyboardTerminal()), s->KeyboardBefore()));
}

TEST_F(PeltixDeviceTest, PortThatDisappearsDuringADownload) {
  dir_.WriteFile("PROG.HEX", kPlainFile);
  auto s = Start(BoardKind::kSilent, KeyboardKind::kPipe, {"-nodialog", "prog.hex"});
  ASSERT_TRUE(s->WaitForOutput("<<03"));
  std::string port = s->PortName();
  s->PullPort();
  EXPECT_EQ(s->Finish(seconds(5)), 3);
  EXPECT_EQ(s->Errors(), "ERROR: serial port " + port + " was disconnected\n");
}

TEST_F(PeltixDeviceTest, SecondProgramCannotTakeAPortInUse) {
  auto first = Start(BoardKind::kSilent, KeyboardKind::kPipe, {});
  ASSERT_TRUE(first->WaitForOutput("start download"));
  first->Serve(milliseconds(100));
  std::vector<std::string> words = {PELTIX_PATH, "-dev=" + first->PortName(), "-nodialog", "x"};
  SessionOptions options;
  options.board = BoardKind::kSilent;
  BoardSession second(options, words);
  EXPECT_EQ(second.Finish(), 3);
  EXPECT_EQ(second.Errors(),
            "ERROR: serial port " + first->PortName() + " is in use by another program\n");
  first->Type("\x1b");
  EXPECT_EQ(first->Finish(), 0);
}

TEST_F(PeltixDeviceTest, SignalRestoresTheTerminal) {
  auto s = Start(BoardKind::kSilent, KeyboardKind::kTerminal, {});
  termios before = s->KeyboardBefore();
  ASSERT_TRUE(s->WaitForOutput("start download"));
  ASSERT_TRUE(s->WaitForKeysTaken());
  s->Signal(SIGTERM);
  EXPECT_EQ(s->Finish(seconds(5)), 128 + SIGTERM);
  EXPECT_TRUE(SameSettings(SettingsOf(s->KeyboardTerminal()), before));
}

// Every signal that ends the program gives the user's terminal and the port
// their settings back, and still ends it as that signal (with a core dump
// where the signal makes one).
class PeltixSignalTest : public PeltixDeviceTest, public ::testing::WithParamInterface<int> {};

TEST_P(PeltixSignalTest, TerminalAndPortComeBack) {
  int sig = GetParam();
  struct rlimit no_core {};
  ::setrlimit(RLIMIT_CORE, &no_core);  // no core files in the test's folder
  SessionOptions options;
  options.watch_port = true;
  // The sanitizers' own handlers for faults would end the program first.
  options.environment = {
      "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:"
      "handle_sigill=0:handle_abort=0"};
  auto s = Start(BoardKind::kSilent, KeyboardKind::kTerminal, {}, options);
  ASSERT_TRUE(s->WaitForOutput("start download"));
  ASSERT_TRUE(s->WaitForKeysTaken());
  ASSERT_FALSE(SameSettings(s->PortSettings(), s->PortBefore()));
  s->Signal(sig);
  EXPECT_EQ(s->Finish(seconds(5)), 128 + sig);
  EXPECT_TRUE(SameSettings(SettingsOf(s->KeyboardTerminal()), s->KeyboardBefore()));
  EXPECT_TRUE(SameSettings(s->PortSettings(), s->PortBefore()));
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, PeltixSignalTest,
                         ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGABRT, SIGBUS, SIGFPE,
                                           SIGSEGV, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// Stop bits and flow control that another program left on the port (a
// pseudo-terminal keeps those, though it always runs 8 bits without parity)
// are cleared while peltix runs, and come back afterwards.
TEST_F(PeltixDeviceTest, PortRuns8N1AndGetsItsOldSettingsBack) {
  SessionOptions options;
  options.watch_port = true;
  options.preset_port = [](termios& t) {
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARENB | CSTOPB | CRTSCTS;
    t.c_iflag |= IXON | IXOFF | ICRNL;
    cfsetispeed(&t, B19200);
    cfsetospeed(&t, B19200);
  };
  auto s = Start(BoardKind::kSilent, KeyboardKind::kPipe, {"-9600"}, options);
  ASSERT_NE(s->PortBefore().c_cflag & CSTOPB, 0u) << "the preset took";
  ASSERT_NE(s->PortBefore().c_cflag & CRTSCTS, 0u);
  ASSERT_TRUE(s->WaitForOutput("start download"));
  s->Serve(milliseconds(100));
  termios line = s->PortSettings();
  EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL), 0u);
  EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B9600));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_TRUE(SameSettings(s->PortSettings(), s->PortBefore()));
}

// Keys at a terminal as the board receives them: Shift, Ctrl and Alt with
// function and cursor keys, Alt with any key (none of them ends the
// session), Ctrl-@, and characters beyond ASCII as code page 437 bytes; one
// that the code page lacks is not sent and rings the bell.
TEST_F(PeltixDeviceTest, ModifiedKeysAndCharactersBeyondAsciiReachTheBoard) {
  auto s = Start(BoardKind::kSilent, KeyboardKind::kTerminal, {});
  ASSERT_TRUE(s->WaitForOutput("start download"));
  struct Key {
    std::string typed, sent;
  } keys[] = {
      {"\x1b[1;2P", std::string("\0\x54", 2)},           // Shift-F1 84
      {"\x1b[1;5P", std::string("\0\x5e", 2)},           // Ctrl-F1 94
      {"\x1b[1;3P", std::string("\0\x68", 2)},           // Alt-F1 104
      {"\x1b[1;5D", std::string("\0\x73", 2)},           // Ctrl-Left 115
      {"\x1b[5;5~", std::string("\0\x84", 2)},           // Ctrl-PgUp 132
      {"\x1b[24;2~", std::string("\0\x88", 2)},          // Shift-F12 136
      {"\x1b[1;3A", std::string("\0\x98", 2)},           // Alt-Up 152
      {"\x1bx", std::string("\0\x2d", 2)},               // Alt-X 45
      {"\x1b-", std::string("\0\x82", 2)},               // Alt-- 130
      {"\x1b\r", std::string("\0\x1c", 2)},              // Alt-Enter 28
      {"\x1b ", " "},                                    // Alt-Space: the blank
      {"\x1b[", std::string("\0\x1a", 2)},               // Alt-[ 26, told by the wait
      {std::string(1, '\0'), std::string("\0\x03", 2)},  // Ctrl-@
      {"\xc3\xa9", "\x82"},                              // é
      {"\xe2\x82\xac", ""},                              // €: not sent
  };
  // Each key is typed once the board has what the one before sent, so that
  // no two keys reach peltix in one read, however loaded the machine.
  std::string sent;
  for (const Key& k : keys) {
    s->Type(k.typed);
    sent += k.sent;
    if (k.sent.empty()) {
      s->Serve(milliseconds(100));
    } else {
      EXPECT_TRUE(s->WaitForReceived(sent.size())) << "after " << ::testing::PrintToString(k.typed);
    }
  }
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Received(), sent);
  EXPECT_NE(s->Output().find('\a'), std::string::npos) << "the bell for the euro sign";
}

// The name prompts at a terminal: ESC and Ctrl-C cancel and the session goes
// on; Tab completes the name; Up recalls a name typed before.
TEST_F(PeltixDeviceTest, NamePromptsEditCancelCompleteAndRecall) {
  dir_.WriteFile("prog.hex", kPlainFile);
  auto s = Start(BoardKind::kMonitor, KeyboardKind::kTerminal, {});
  ASSERT_TRUE(s->WaitForOutput("start download"));
  s->Type("\x06");
  ASSERT_TRUE(s->WaitForOutput("ENTER FILENAME:"));
  s->Type("abc\x1b[D\x1b[15~");
  s->Serve(milliseconds(100));
  s->Type("\x1b");  // cancel
  s->Serve(milliseconds(200));
  EXPECT_EQ(s->Output().find("start DOWNLOAD"), std::string::npos) << "cancelled";
  s->Type("\x04");  // no name yet: asked for
  ASSERT_TRUE(s->WaitForOutput("ENTER FILENAME :"));
  s->Type("xyz\x03");  // Ctrl-C cancels as well, and ends nothing
  s->Serve(milliseconds(200));
  EXPECT_EQ(s->Output().find("DOWNLOAD OF"), std::string::npos);
  s->Type("\x04");
  s->Serve(milliseconds(200));
  s->Type("pr\t\r");  // completed to prog.hex
  ASSERT_TRUE(s->WaitForOutput("FILE TRANSFER COMPLETE")) << s->Output();
  EXPECT_NE(s->Output().find("DOWNLOAD OF :prog.hex\r\n"), std::string::npos);
  s->Type("\x06");
  s->Serve(milliseconds(200));
  s->Type("other\r");
  ASSERT_TRUE(s->WaitForOutput("start DOWNLOAD with CTRL D...\r\n"));
  s->Type("\x06");
  s->Serve(milliseconds(200));
  s->Type("\x1b[A\x1b[A\r\x04");  // back to prog.hex
  ASSERT_TRUE(
      s->WaitForOutput("start DOWNLOAD with CTRL D...\r\nDOWNLOAD OF :prog.hex\r\n"
                       "<<03 0000:02 00 30 0032>>\r\n<<02 0100:01 02 0003>>\r\n"
                       "FILE TRANSFER COMPLETE\r\n"))
      << s->Output();
  s->Serve(milliseconds(200));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Received(), kPlainOnTheWire + kPlainOnTheWire);
  EXPECT_TRUE(SameSettings(SettingsOf(s->KeyboardTerminal()), s->KeyboardBefore()));
}

// Leaving at a terminal ends the board's partial line, so that the shell's
// prompt starts in the first column; a line already ended gets no blank one.
TEST_F(PeltixDeviceTest, LeavingEndsThePartialLine) {
  for (std::string last : {"> ", "ready\r\n"}) {
    auto s = Start(BoardKind::kSilent, KeyboardKind::kTerminal, {});
    ASSERT_TRUE(s->WaitForOutput("start download"));
    s->BoardSends(last);
    s->Serve(milliseconds(100));
    s->Type("\x1b");
    EXPECT_EQ(s->Finish(), 0);
    std::string out = s->Output();
    std::string shown_last = last == "> " ? "> \r\n"
                                          : "ready\r\x1b"
                                            "D";
    ASSERT_GE(out.size(), shown_last.size());
    EXPECT_EQ(out.substr(out.size() - shown_last.size()), shown_last) << out;
  }
}

// The speeds beyond 9600, as the port is set up: read from the board's
// side.
TEST_F(PeltixDeviceTest, FastSpeedsAreSetOnThePort) {
  struct Speed {
    std::string word;
    speed_t code;
  } speeds[] = {
      {.word = "-19200", .code = B19200},
      {.word = "-38400", .code = B38400},
      {.word = "-57600", .code = B57600},
      {.word = "-115200", .code = B115200},
  };
  for (const Speed& speed : speeds) {
    SessionOptions options;
    options.watch_port = true;
    auto s = Start(BoardKind::kSilent, KeyboardKind::kPipe, {speed.word}, options);
    ASSERT_TRUE(s->WaitForOutput("start download"));
    s->Serve(milliseconds(100));
    termios line = s->PortSettings();
    EXPECT_EQ(cfgetospeed(&line), speed.code) << speed.word;
    EXPECT_EQ(cfgetispeed(&line), speed.code) << speed.word;
    EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
    s->Type("\x1b");
    EXPECT_EQ(s->Finish(), 0);
  }
}

// The time from the end of one line to the start of the next, measured where
// the board receives them; each gap is the delay at least, and the whole
// download not much longer than the delays.
void ExpectPauses(const BoardSession& s, const std::vector<std::size_t>& line_starts,
                  milliseconds delay) {
  const auto& times = s.ReceivedTimes();
  ASSERT_EQ(times.size(), s.Received().size());
  for (std::size_t start : line_starts) {
    ASSERT_LT(start, times.size());
    EXPECT_GE(times[start] - times[start - 1], delay - milliseconds(10))
        << "before byte " << start << " of " << s.Received();
  }
  EXPECT_LT(times.back() - times.front(), delay * line_starts.size() + seconds(2));
}

TEST_F(PeltixDeviceTest, DelayAfterEachIntelLine) {
  dir_.WriteFile("PROG.HEX", ":03000000020030CB\r\n:020100000102FA\r\n:00000001FF\r\n");
  auto s = Start(BoardKind::kSilent, KeyboardKind::kPipe,
                 {"-intel", "-nodialog", "-delay=200", "prog.hex"});
  EXPECT_EQ(s->Finish(), 0);
  ASSERT_EQ(s->Received(), ":03000000020030CB:020100000102FA:00000001FF\r");
  ExpectPauses(*s, {17, 32, 43}, milliseconds(200));
}

TEST_F(PeltixDeviceTest, DelayAfterEachAcknowledgedPlainLine) {
  dir_.WriteFile("PROG.HEX", kPlainFile);
  auto s =
      Start(BoardKind::kMonitor, KeyboardKind::kPipe, {"-delay", "200", "-nodialog", "prog.hex"});
  EXPECT_EQ(s->Finish(), 0);
  ASSERT_EQ(s->Received(), kPlainOnTheWire);
  ExpectPauses(*s, {kPlainOnTheWire.find("h02"), kPlainOnTheWire.size() - 1}, milliseconds(200));
  EXPECT_EQ(s->Output(), kBanner +
                             "DOWNLOAD OF :PROG.HEX\n"
                             "<<03 0000:02 00 30 0032>>\n"
                             "<<02 0100:01 02 0003>>\n"
                             "FILE TRANSFER COMPLETE\n")
      << "the console as without the delay";
}

// The session log: what the board sent in the dialog, during a download and
// as answers to the handshake, after what the file held before.
TEST_F(PeltixDeviceTest, SessionLogHoldsEveryByteTheBoardSent) {
  dir_.WriteFile("prog.hex", kPlainFile);
  dir_.WriteFile("session.log", "earlier\n");
  auto s = Start(BoardKind::kMonitor, KeyboardKind::kPipe, {"-log=session.log"});
  ASSERT_TRUE(s->WaitForOutput("start download"));
  s->BoardSends(std::string("READY\r\n\a\0\xff\x1b[2J", 14));
  ASSERT_TRUE(s->WaitForOutput("[2J"));
  s->Type("\x06prog.hex\n\x04");
  ASSERT_TRUE(s->WaitForOutput("FILE TRANSFER COMPLETE\n"));
  s->BoardSends("bye\r\n");
  ASSERT_TRUE(s->WaitForOutput("bye\r\n"));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(std::count(s->Sent().begin(), s->Sent().end(), '\x06'), 4) << "the ACKs are in it";
  EXPECT_EQ(dir_.ReadFile("session.log"), "earlier\n" + s->Sent());
}

// A log that cannot be written is the input/output error stop, and the
// terminal gets its settings back.
TEST_F(PeltixDeviceTest, LogThatCannotBeWrittenStopsTheProgram) {
  auto s = Start(BoardKind::kSilent, KeyboardKind::kTerminal, {"-log=/dev/full"});
  ASSERT_TRUE(s->WaitForOutput("start download"));
  s->BoardSends("x");
  EXPECT_EQ(s->Finish(seconds(5)), ENOSPC);
  EXPECT_EQ(s->Errors(), "\nI/O error: /dev/full: No space left on device\n");
  EXPECT_TRUE(SameSettings(SettingsOf(s->KeyboardTerminal()), s->KeyboardBefore()));
}

// The real machine's ports, as the program lists them: no banner, no port
// opened, exit code 0.
TEST_F(PeltixDeviceTest, ListOfThisMachinesPorts) {
  SessionOptions options;
  options.watch_port = true;
  auto s = Start(BoardKind::kSilent, KeyboardKind::kPipe, {"-list"}, options);
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Output(), PortListing(platform::FindSerialPorts()));
  EXPECT_EQ(s->Errors(), "");
  EXPECT_TRUE(SameSettings(s->PortSettings(), s->PortBefore())) << "the port left alone";
}

TEST_F(PeltixDeviceTest, EndOfKeysEndsTheProgramAsEsc) {
  auto s = Start(BoardKind::kSilent, KeyboardKind::kPipe, {});
  s->CloseKeyboard();
  EXPECT_EQ(s->Finish(seconds(5)), 0);
  EXPECT_EQ(s->Output(), kBanner);
}

// Of the keys the board gets whole: Alt-] and Alt-} (0 and 1BH, the value of
// ESC), Alt-Ctrl-F and Alt-Ctrl-D (as Alt-F and Alt-D): none ends the
// session, opens the prompt or starts a download.
TEST_F(PeltixDeviceTest, AltKeysWhoseCodesAreCommandsReachTheBoard) {
  auto s = Start(BoardKind::kSilent, KeyboardKind::kTerminal, {});
  ASSERT_TRUE(s->WaitForOutput("start download"));
  for (std::string key : {"\x1b]", "\x1b}", "\x1b\x06", "\x1b\x04", "\x1bt", "\x1b\x14"}) {
    s->Type(key);
    s->Serve(milliseconds(100));
  }
  s->Type("z");
  s->Serve(milliseconds(100));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Received(), std::string("\0\x1b\0\x1b\0\x21\0\x20\0\x14\0\x14z", 13));
  EXPECT_EQ(s->Output().find("ENTER FILENAME"), std::string::npos);
  EXPECT_EQ(s->Output().find("DOWNLOAD"), std::string::npos);
}

// ESC stops a download at once, not when the wait would have ended: a
// board that never answers, with a minute's timeout; a paced Intel download
// with five seconds after each line. Keys typed with the ESC are dropped,
// not sent later as part of another key.
TEST_F(PeltixDeviceTest, EscStopsADownload) {
  dir_.WriteFile("PROG.HEX", kPlainFile);
  dir_.WriteFile("INTEL.HEX", kIntelFile);
  struct Case {
    std::vector<std::string> words;
    BoardKind board;
    std::string echo;  // of the first line
    std::string received;
  } cases[] = {
      {.words = {"-timeout=60000"},
       .board = BoardKind::kSilent,
       .echo = "<<03 0000:02 00 30 0032>>",
       .received = "h"},
      {.words = {"-intel", "-delay=5000"},
       .board = BoardKind::kSilent,
       .echo = "<<:03000000020030CB>>",
       .received = ":03000000020030CB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0]);
    auto s = Start(c.board, KeyboardKind::kTerminal, c.words);
    ASSERT_TRUE(s->WaitForOutput("dialog"));
    s->Serve(milliseconds(100));
    s->Type(c.words[0] == "-intel" ? "\x06intel.hex\r\x04" : "\x06prog.hex\r\x04");
    ASSERT_TRUE(s->WaitForOutput(c.echo)) << s->Output();
    s->Type("a");
    s->Serve(milliseconds(200));
    s->Type("\x1b");
    ASSERT_TRUE(s->WaitForOutput("DOWNLOAD STOPPED BY ESC\r\n", seconds(4))) << s->Output();
    s->Type("b");
    s->Serve(milliseconds(200));
    s->Type("\x1b");
    EXPECT_EQ(s->Finish(), 1);
    EXPECT_EQ(s->Received(), c.received + "b");
  }
  // With -NODIALOG the program ends.
  auto s = Start(BoardKind::kSilent, KeyboardKind::kTerminal,
                 {"-timeout=60000", "-nodialog", "prog.hex"});
  ASSERT_TRUE(s->WaitForOutput("<<03"));
  s->Serve(milliseconds(200));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(seconds(5)), 1);
  EXPECT_EQ(s->Received(), "h");
}

// The command key at a terminal: the key map, ESC and the command key sent,
// the hex view and timestamps of what the board sends, modem lines that a
// pseudo-terminal does not have, a BREAK, and the command to leave.
TEST_F(PeltixDeviceTest, CommandKeysAtATerminal) {
  auto s = Start(BoardKind::kSilent, KeyboardKind::kTerminal, {});
  ASSERT_TRUE(s->WaitForOutput("start download"));
  s->BoardSends("> ");
  ASSERT_TRUE(s->WaitForOutput("> "));
  s->Type("\x14?");
  ASSERT_TRUE(
      s->WaitForOutput("  q  leave, as ESC does\r\n  Ctrl-T  send Ctrl-T to the board\r\n> "))
      << s->Output();
  s->Type(
      "\x14"
      "e\x14\x14\x14x");
  ASSERT_TRUE(s->WaitForOutput("\a"));
  s->Type(
      "\x14"
      "d");
  ASSERT_TRUE(
      s->WaitForOutput("ERROR: serial port " + s->PortName() + " has no modem lines (DTR)\r\n> "));
  s->Type(
      "\x14"
      "b");
  ASSERT_TRUE(s->WaitForOutput("BREAK sent\r\n> "));
  s->Type("\x14h");
  ASSERT_TRUE(s->WaitForOutput("hex view on\r\n"));
  s->BoardSends("AB\r\n");
  ASSERT_TRUE(s->WaitForOutput("00000000  41 42 0D 0A "));
  s->Type("\x14h\x14t");
  ASSERT_TRUE(s->WaitForOutput("timestamps on\r\n"));
  s->BoardSends("one\r\n");
  ASSERT_TRUE(
      s->WaitForOutput("one\r\x1b"
                       "D"));
  std::string out = s->Output();
  std::size_t one = out.rfind(
      "one\r\x1b"
      "D");
  ASSERT_GE(one, 13u);
  std::string stamp = out.substr(one - 13, 13);
  EXPECT_TRUE(stamp[2] == ':' && stamp[5] == ':' && stamp[8] == '.' && stamp[12] == ' ') << stamp;
  s->Type("\x14q");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Received(), "\x1b\x14");
  EXPECT_TRUE(SameSettings(SettingsOf(s->KeyboardTerminal()), s->KeyboardBefore()));
}

// -BAUD takes a speed without a termios code of its own (read back through
// termios2 on the board's side), -FORMAT stop bits; a pseudo-terminal keeps
// 8 bits without parity, so 7E1 is refused with the speed options' words.
TEST_F(PeltixDeviceTest, AnySpeedAndFormatOnThePort) {
  SessionOptions options;
  options.watch_port = true;
  auto s = Start(BoardKind::kSilent, KeyboardKind::kPipe, {"-baud=14400", "-format=8N2"}, options);
  ASSERT_TRUE(s->WaitForOutput("start download"));
  s->Serve(milliseconds(100));
  int in = 0, out = 0;
  ASSERT_EQ(platform::GetAnySpeeds(s->PortWatch(), in, out), 0);
  EXPECT_EQ(out, 14400);
  EXPECT_EQ(in, 14400);
  EXPECT_EQ(s->PortSettings().c_cflag & (CSIZE | PARENB | CSTOPB),
            static_cast<tcflag_t>(CS8 | CSTOPB));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_TRUE(SameSettings(s->PortSettings(), s->PortBefore()));

  auto refused = Start(BoardKind::kSilent, KeyboardKind::kPipe, {"-format=7E1", "-nodialog", "x"});
  EXPECT_EQ(refused->Finish(), 3);
  EXPECT_EQ(refused->Errors(), "ERROR: serial port " + refused->PortName() +
                                   " does not take 4800 baud, 7 data bits, even parity, 1 stop "
                                   "bit\n");
}

// A port that is not there at the start is waited for in the dialog, and
// taken when it comes.
TEST_F(PeltixDeviceTest, APortMissingAtTheStartIsWaitedFor) {
  SessionOptions options;
  options.port_link = "board";
  options.port_later = true;
  auto s = Start(BoardKind::kMonitor, KeyboardKind::kTerminal, {"-9600"}, options);
  ASSERT_TRUE(
      s->WaitForOutput("serial port board is not there; waiting for it (ESC: exit program)\r\n"));
  s->Serve(milliseconds(600));
  ASSERT_TRUE(s->PlugPortIn());
  ASSERT_TRUE(
      s->WaitForOutput("serial port board is there: 9600 baud, 8N1\r\n"
                       "port board, 9600 baud, 8N1, plain mode, dialog\r\n"))
      << s->Output();
  s->Type("k");
  s->Serve(milliseconds(200));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Received(), "k");
}

// A port whose name another session's terminal took (a shell's
// pseudo-terminal that got the freed name), or another kind of device, is
// not taken: each is told once and the wait goes on until the port itself
// comes back.
TEST_F(PeltixDeviceTest, APortThatComesBackMustBeTheSamePort) {
  SessionOptions options;
  options.port_link = "board";
  auto s = Start(BoardKind::kMonitor, KeyboardKind::kTerminal, {}, options);
  ASSERT_TRUE(s->WaitForOutput("dialog\r\n"));
  pid_t shell = s->NameTakenByAnotherSession();
  ASSERT_GT(shell, 0);
  ASSERT_TRUE(
      s->WaitForOutput("serial port board was disconnected; waiting for it to come back "
                       "(ESC: exit program)\r\nERROR: serial port board is the terminal "
                       "of another session (process " +
                       std::to_string(shell) + ")\r\n"))
      << s->Output();
  s->Serve(milliseconds(1200));
  ASSERT_TRUE(s->NameTakenBy("/dev/null"));
  ASSERT_TRUE(s->WaitForOutput(
      "serial port board is back as another device, not a pseudo-terminal; still waiting\r\n"))
      << s->Output();
  ASSERT_TRUE(s->PlugPortIn());
  ASSERT_TRUE(s->WaitForOutput("serial port board is back: 4800 baud, 8N1\r\n"));
  std::string out = s->Output();
  EXPECT_EQ(out.find("another session"), out.rfind("another session")) << "told once";
  s->Type("k");
  s->Serve(milliseconds(200));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  EXPECT_EQ(s->Received(), "k");
}

// A flood at a terminal: every byte reaches the screen and the log, and ESC
// still ends the session.
TEST_F(PeltixDeviceTest, EveryByteOfAFloodOnTheScreenAndInTheLog) {
  std::string flood;
  for (int i = 0; flood.size() < 2000000; ++i)
    flood += "line " + std::to_string(i) + " of the flood\r\n";
  auto s = Start(BoardKind::kSilent, KeyboardKind::kTerminal, {"-log=flood.log"});
  ASSERT_TRUE(s->WaitForOutput("log flood.log\r\n"));
  std::size_t start = s->Output().size();
  s->BoardFloods(flood);
  auto deadline = std::chrono::steady_clock::now() + seconds(60);
  while (s->Flooding() && std::chrono::steady_clock::now() < deadline) s->Serve(milliseconds(10));
  ASSERT_FALSE(s->Flooding());
  std::string shown;
  for (char c : flood) {
    if (c == '\n') {
      shown +=
          "\x1b"
          "D";
    } else {
      shown += c;
    }
  }
  ASSERT_TRUE(s->WaitForOutput(shown.substr(shown.size() - 40), seconds(30)));
  s->Type("\x1b");
  EXPECT_EQ(s->Finish(), 0);
  std::string screen = s->Output().substr(start, shown.size());
  std::size_t differ = 0;
  while (differ < screen.size() && screen[differ] == shown[differ]) ++differ;
  EXPECT_EQ(differ, shown.size()) << "the screen has every byte; from the first that differs: "
                                  << screen.substr(differ, 60) << " | " << shown.substr(differ, 60);
  EXPECT_TRUE(dir_.ReadFile("flood.log") == flood) << "so has the log";
}

// -SEND, -EXPECT and -EXIT-AFTER with their exit codes: the file's bytes as
// they stand, then the board's answer awaited.
TEST_F(PeltixDeviceTest, SendAndExpectForScripts) {
  dir_.WriteFile("PROG.HEX", kIntelFile);
  const std::string raw = std::string("\x1b\x1a\r\n\0\xff", 6);
  dir_.WriteFile("raw.bin", raw);
  struct Case {
    std::vector<std::string> words;
    BoardKind board;
    int exit_code;
    std::string received;
  } cases[] = {
      {.words = {"-send=raw.bin"}, .board = BoardKind::kSilent, .exit_code = 0, .received = raw},
      {.words = {"-intel", "prog.hex", "-expect=LOADED"},
       .board = BoardKind::kIntel,
       .exit_code = 0,
       .received = ":03000000020030CB:00000001FF\r"},
      {.words = {"-intel", "prog.hex", "-expect=ERROR", "-exit-after=500"},
       .board = BoardKind::kIntel,
       .exit_code = 4,
       .received = ":03000000020030CB:00000001FF\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    std::vector<std::string> words = c.words;
    words.push_back("-nodialog");
    auto s = Start(c.board, KeyboardKind::kPipe, words);
    EXPECT_EQ(s->Finish(seconds(10)), c.exit_code);
    EXPECT_EQ(s->Received(), c.received);
  }
}

// Stop and continue, under a shell that leaves the terminal as a stopped
// job left it (dash): while peltix is stopped the terminal has the user's
// settings (stty -a as before), and once it goes on, its raw settings, in
// the dialog and at a name prompt; nothing is drawn that was not there.
TEST_F(PeltixDeviceTest, StopAndContinueUnderAShell) {
  if (!ShellJob::ShellThere()) GTEST_SKIP() << "no " << ShellJob::kShell;
  dir_.WriteFile("prog.hex", kPlainFile);
  for (bool at_prompt : {false, true}) {
    SCOPED_TRACE(at_prompt ? "at the name prompt" : "in the dialog");
    SessionOptions options;
    options.board = BoardKind::kMonitor;
    ShellJob job(options, dir_.Path());
    BoardSession& s = job.Session();
    ASSERT_TRUE(job.Ready()) << s.Output() << s.Errors();
    std::string user = job.SttyAll();
    ASSERT_TRUE(job.Run(std::string(PELTIX_PATH) + " -dev=" + s.PortName(), "dialog\r\n"));
    if (at_prompt) {
      s.Type("\x06");
      ASSERT_TRUE(s.WaitForOutput("ENTER FILENAME:"));
      s.Serve(milliseconds(200));
    }
    termios running = job.Settings();
    ASSERT_FALSE(SameSettings(running, s.KeyboardBefore()));
    ASSERT_TRUE(job.Stop()) << s.Output();
    EXPECT_EQ(job.SttyAll(), user);
    std::size_t before_fg = s.Output().size();
    ASSERT_TRUE(job.Continue(running)) << s.Output();
    s.Serve(milliseconds(200));
    if (at_prompt) {
      s.Type("prog.hex\r");
      ASSERT_TRUE(s.WaitForOutput("start DOWNLOAD with CTRL D...\r\n")) << s.Output();
    } else {
      s.Type("k");
      s.Serve(milliseconds(200));
      EXPECT_EQ(s.Received(), "k");
    }
    std::string after = s.Output().substr(before_fg);
    EXPECT_EQ(after.find("PELTIX"), std::string::npos) << "no banner drawn again: " << after;
    s.Type("\x1b");
    s.Serve(milliseconds(300));
    ASSERT_TRUE(job.Run("echo back", "back\r\n$ ")) << s.Output();
    EXPECT_EQ(job.SttyAll(), user) << "given back at the end";
  }
}

}  // namespace
}  // namespace terminal
