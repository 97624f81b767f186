#include "terminal/terminal_driver.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_names.h"
#include "platform/serial_port.h"

#include "testing/fake_devices.h"
#include "testing/memory_file_system.h"
#include "testing/program_stops.h"
#include "testing/test_dir.h"

namespace terminal {
namespace {

using testing_support::BoardKind;
using testing_support::BoardOf;
using testing_support::FakeDevices;
using testing_support::FakeLine;

const std::string kBanner =
    "<hi>\n"
    "PELTIX                     ESC    : exit program   \n"
    "CTRL F: enter filename ;   CTRL D : start download \n";

class TerminalDriverTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& words) {
    p_.devices = d_.All();
    return RunPeltix(p_, words);
  }
  Peltix p_;
  FakeDevices d_;
};

TEST_F(TerminalDriverTest, BannerInHighIntensityThenTheTerminal) {
  EXPECT_EQ(Run({"-com2", "-9600"}), 0);
  EXPECT_EQ(d_.screen.Text(), kBanner + "<lo>");
  EXPECT_EQ(d_.line.device, "/dev/ttyS1");
  EXPECT_EQ(d_.line.rate, 9600);
}

TEST_F(TerminalDriverTest, IntelLineFollowsTheBanner) {
  EXPECT_EQ(Run({"-INTEL"}), 0);
  EXPECT_EQ(d_.screen.Text(), kBanner + "INTEL HEXFILE operation\n<lo>");
}

TEST_F(TerminalDriverTest, ReceivedBytesAreShownAndKeysSent) {
  d_.line.incoming = std::string("hello\a\r\n\0\xff", 10);
  d_.keys.typed = std::string("ab\x03\0\x3b\r", 6);
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(d_.screen.Text(), kBanner + "<lo>" + std::string("hello<BEL>\r\n\0\xff", 14));
  EXPECT_EQ(d_.line.sent, std::string("ab\x03\0\x3b\r", 6));
}

TEST_F(TerminalDriverTest, WaitingBytesAreShownBeforeTheNextKey) {
  // Each key makes the board answer; the answer is on the screen before the
  // next key is sent.
  d_.line.board = [this](std::uint8_t b, FakeLine& line) {
    line.incoming.push_back(static_cast<char>(b + 1));
    d_.screen.Write("[sent " + std::string(1, static_cast<char>(b)) + "]");
  };
  d_.keys.typed = "ace";
  Run({});
  EXPECT_EQ(d_.screen.Text(), kBanner + "<lo>[sent a]b[sent c]d[sent e]f");
}

TEST_F(TerminalDriverTest, CtrlFAsksForTheNameAndCtrlDSendsIt) {
  testing_support::TestDir dir;
  dir.WriteFile("prog.hex", "01 0000:FF 00FF\r\n");
  d_.line.board = BoardOf(BoardKind::kMonitor);
  d_.keys.typed = "\x06" + dir / "prog.hex" + "\n\x04\x04";
  EXPECT_EQ(Run({}), 0);
  const std::string download =
      "DOWNLOAD OF :" + dir / "prog.hex" + "\n<<01 0000:FF 00FF>>\nFILE TRANSFER COMPLETE\n";
  EXPECT_EQ(d_.screen.Text(), kBanner + "<lo>ENTER FILENAME:" + dir / "prog.hex" +
                                  "\nstart DOWNLOAD with CTRL D...\n" + download + download);
  EXPECT_EQ(d_.line.sent, "h01 0000:FF 00FF \rh01 0000:FF 00FF \r");
}

TEST_F(TerminalDriverTest, EmptyNameAtCtrlFIsAskedForAgainAtCtrlD) {
  d_.keys.typed = "\x06\n\x04\n\nnone.hex\n";
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(d_.screen.Text(), kBanner +
                                  "<lo>ENTER FILENAME:\nstart DOWNLOAD with CTRL D...\n"
                                  "ENTER FILENAME :\nENTER FILENAME :\nENTER FILENAME :none.hex\n"
                                  "DOWNLOAD OF :none.hex\nERROR: FILE none.hex NOT FOUND\n");
}

TEST_F(TerminalDriverTest, InputThatEndsAtAPromptEndsTheProgram) {
  d_.keys.typed = "\x06";
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(d_.screen.Text(), kBanner + "<lo>ENTER FILENAME:\n");
}

TEST_F(TerminalDriverTest, CancelledPromptsLeaveTheNameAndTheSessionGoesOn) {
  testing_support::TestDir dir;
  dir.WriteFile("prog.hex", "01 0000:FF 00FF\r\n");
  d_.line.board = BoardOf(BoardKind::kMonitor);
  // Cancelled Ctrl-F without a name: Ctrl-D asks; cancelled there: nothing
  // is sent, and the next key goes to the board. A cancelled Ctrl-F after a
  // name was given keeps it, but the next Ctrl-D asks again: an empty answer
  // sends the file of the name kept, and the Ctrl-D after that asks no more.
  d_.keys.typed = "\x06\x1b\n\x04\x1b\nx\x06" + dir / "prog.hex" + "\n\x06\x1b\n\x04\n\x04";
  EXPECT_EQ(Run({}), 0);
  const std::string download =
      "DOWNLOAD OF :" + dir / "prog.hex" + "\n<<01 0000:FF 00FF>>\nFILE TRANSFER COMPLETE\n";
  EXPECT_EQ(d_.screen.Text(),
            kBanner + "<lo>ENTER FILENAME:\nENTER FILENAME :\nENTER FILENAME:" + dir / "prog.hex" +
                "\nstart DOWNLOAD with CTRL D...\nENTER FILENAME:\n"
                "ENTER FILENAME :\n" +
                download + download);
  EXPECT_EQ(d_.line.sent, "xh01 0000:FF 00FF \rh01 0000:FF 00FF \r");

  // A single download whose prompt is cancelled has sent no file.
  FakeDevices second;
  second.keys.typed = "\x1b\n";
  Peltix q;
  q.devices = second.All();
  EXPECT_EQ(RunPeltix(q, {"-nodialog"}), 2);
  EXPECT_EQ(second.line.sent, "");
}

// A line that never goes quiet: every read gives as much as it can.
class EndlessLine : public FakeLine {
 public:
  void ReceiveBlock(std::string& bytes) override {
    bytes.append(block_limit, 'x');
    shown += static_cast<long>(block_limit);
  }
  bool ByteWaiting() override { return true; }
  long shown = 0;
};

TEST(TerminalLoopTest, ALineThatNeverGoesQuietLetsEscThrough) {
  FakeDevices d;
  EndlessLine line;
  d.keys.typed = "a\x1b";
  Peltix p;
  p.devices = d.All();
  p.devices.line = &line;
  RunPeltix(p, {});
  EXPECT_EQ(line.sent, "a") << "the keys were read between the reads";
  EXPECT_EQ(line.shown, 2 * 4096) << "one read a turn";
}

TEST_F(TerminalDriverTest, ExitCodeIsThatOfTheLastFailure) {
  testing_support::TestDir dir;
  dir.WriteFile("good.hex", "01 0000:FF 00FF\r\n");
  d_.line.board = BoardOf(BoardKind::kMonitor);
  // A missing file (2), then a good download: the code stays 2.
  d_.keys.typed = "\x06" + dir / "missing.hex" + "\n\x04\x06" + dir / "good.hex" + "\n\x04";
  EXPECT_EQ(Run({}), 2);

  // A transfer that the board does not acknowledge: 1.
  FakeDevices second;
  second.line.board = BoardOf(BoardKind::kSilent);
  second.keys.typed = "\x06" + dir / "good.hex" + "\n\x04";
  Peltix q;
  q.devices = second.All();
  EXPECT_EQ(RunPeltix(q, {}), 1);
}

// A board that takes the port away: a byte "p" pulls it out, and it takes
// `failed_opens` more tries to come back.
std::function<void(std::uint8_t, FakeLine&)> PullingBoard(int failed_opens) {
  return [failed_opens](std::uint8_t b, FakeLine& line) {
    if (b == 'p') line.Pull(failed_opens);
  };
}

// The monitor, whose port is pulled out as the second line is announced.
std::function<void(std::uint8_t, FakeLine&)> MonitorPulledAtTheSecondLine() {
  auto monitor = BoardOf(BoardKind::kMonitor);
  auto commands = std::make_shared<int>(0);
  return [monitor, commands](std::uint8_t b, FakeLine& line) {
    if (b == 'h' && ++*commands == 2) {
      line.Pull();
      return;
    }
    monitor(b, line);
  };
}

const std::string kPortGone =
    "serial port /dev/ttyS0 was disconnected; waiting for it to come back (ESC: exit program)\n";

TEST_F(TerminalDriverTest, PortThatComesBackIsOpenedAgainWithTheSameSettings) {
  d_.line.board = PullingBoard(2);
  d_.line.incoming = "> ";
  // One key is read each time the port is looked for, and none is sent.
  d_.keys.typed = "pxyzq";
  EXPECT_EQ(Run({"-19200"}), 0);
  EXPECT_EQ(d_.screen.Text(),
            kBanner + "<lo>> \n" + kPortGone + "serial port /dev/ttyS0 is back: 19200 baud, 8N1\n");
  EXPECT_EQ(d_.line.sent, "pq");
  EXPECT_EQ(d_.line.opens, 4);
  EXPECT_EQ(d_.line.device, "/dev/ttyS0");
  EXPECT_EQ(d_.line.rate, 19200);
  EXPECT_EQ(d_.keys.key_waits,
            std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(500)));
}

TEST_F(TerminalDriverTest, EscWhileThePortIsAwayEndsTheProgram) {
  d_.line.board = PullingBoard(1000);
  d_.keys.typed = "p\x1b";
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(d_.screen.Text(), kBanner + "<lo>" + kPortGone);
  EXPECT_EQ(d_.line.opens, 1) << "not looked for after ESC";
}

// A download that the port's going cuts short has failed; in the dialog the
// session waits for the port, with -NODIALOG the program ends as before.
TEST_F(TerminalDriverTest, PortThatGoesDuringADownload) {
  testing_support::TestDir dir;
  dir.WriteFile("PROG.HEX", "01 0000:FF 00FF\r\n01 0001:FF 00FF\r\n");
  d_.line.board = MonitorPulledAtTheSecondLine();
  d_.keys.typed = "\x06" + dir / "PROG.HEX" + "\n\x04x";
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(d_.screen.Text(),
            kBanner + "<lo>ENTER FILENAME:" + dir / "PROG.HEX" +
                "\nstart DOWNLOAD with CTRL D...\nDOWNLOAD OF :" + dir / "PROG.HEX" +
                "\n<<01 0000:FF 00FF>>\n<<01 0001:FF 00FF>>\n"
                "ERROR IN FILE DOWNLOAD !\n" +
                kPortGone + "serial port /dev/ttyS0 is back: 4800 baud, 8N1\n");
  EXPECT_EQ(d_.line.sent, "h01 0000:FF 00FF h");

  FakeDevices second;
  second.line.board = MonitorPulledAtTheSecondLine();
  Peltix q;
  q.devices = second.All();
  common::ProgramStop stop = testing_support::StopOf([&] {
    RunPeltix(q, {"-nodialog", dir / "prog.hex"});
  });
  EXPECT_EQ(stop.ExitCode(), kSerialLineStopCode);
  EXPECT_EQ(stop.Message(), "ERROR: serial port /dev/ttyS0 was disconnected");
  EXPECT_EQ(second.screen.Text(),
            kBanner + "<lo>DOWNLOAD OF :" + common::UpperCaseWord(dir / "prog.hex") +
                "\n<<01 0000:FF 00FF>>\n<<01 0001:FF 00FF>>\n");
}

// At a terminal a line after the banner tells the port, the line and the
// mode; a transcript has none (BannerInHighIntensityThenTheTerminal).
TEST_F(TerminalDriverTest, StatusLineAtATerminal) {
  testing_support::TestDir dir;
  d_.screen.terminal = true;
  EXPECT_EQ(Run({"-com2", "-115200", "-timeout=2500"}), 0);
  EXPECT_EQ(
      d_.screen.Text(),
      kBanner + "<lo>port /dev/ttyS1, 115200 baud, 8N1, plain mode, dialog, timeout 2500 ms\n");

  FakeDevices second;
  second.screen.terminal = true;
  Peltix q;
  q.devices = second.All();
  EXPECT_EQ(RunPeltix(q, {"-dev=/dev/ttyUSB0", "-intel", "-nodialog", "-delay=5",
                          "-log=" + dir / "s.log", "none.hex"}),
            2);
  EXPECT_EQ(second.screen.Text(),
            kBanner +
                "INTEL HEXFILE operation\n<lo>port /dev/ttyUSB0, 4800 baud, 8N1, Intel mode, "
                "one download, delay 5 ms, log " +
                dir / "s.log" +
                "\nINTEL-\nDOWNLOAD OF :NONE.HEX\nERROR: FILE NONE.HEX NOT FOUND\n");
}

// A port that cannot be opened at the start ends the program with the line
// that tells why, before anything is shown in normal intensity; so does one
// that is not there, with -NODIALOG.
TEST_F(TerminalDriverTest, APortThatCannotBeOpenedEndsTheProgram) {
  d_.line.open_error = "ERROR: serial port /dev/ttyS1 is in use by another program";
  common::ProgramStop stop = testing_support::StopOf([&] { Run({"-com2"}); });
  EXPECT_EQ(stop.ExitCode(), kSerialLineStopCode);
  EXPECT_EQ(stop.Message(), "ERROR: serial port /dev/ttyS1 is in use by another program");
  EXPECT_EQ(d_.screen.Text(), kBanner);
  EXPECT_EQ(p_.devices.line, &d_.line) << "the devices are given back";

  FakeDevices second;
  second.line.Pull(1);
  Peltix q;
  q.devices = second.All();
  stop = testing_support::StopOf([&] { RunPeltix(q, {"-nodialog", "x.hex"}); });
  EXPECT_EQ(stop.ExitCode(), kSerialLineStopCode);
  EXPECT_EQ(stop.Message(), "ERROR: cannot open serial port /dev/ttyS0: No such file or directory");
}

// In the dialog, a port that is not there at the start is waited for, as
// one that went away; one that is there but cannot be opened is told once,
// and the wait goes on.
TEST_F(TerminalDriverTest, APortMissingAtTheStartIsWaitedFor) {
  d_.line.Pull(3);
  d_.line.board = [](std::uint8_t b, FakeLine& line) {
    if (b == 'x') line.incoming = "hello";
  };
  d_.keys.typed = "abcx";  // one key read at each look, none sent
  EXPECT_EQ(Run({"-9600"}), 0);
  EXPECT_EQ(d_.screen.Text(),
            kBanner +
                "<lo>serial port /dev/ttyS0 is not there; waiting for it (ESC: exit program)\n"
                "serial port /dev/ttyS0 is there: 9600 baud, 8N1\nhello");
  EXPECT_EQ(d_.line.sent, "x");
  EXPECT_EQ(d_.line.opens, 4);
  EXPECT_EQ(d_.keys.key_waits,
            std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(500)));
}

TEST_F(TerminalDriverTest, APortThatCannotBeTakenIsToldOnceAndWaitedFor) {
  // In use twice, then another device, then free.
  auto reasons = std::make_shared<std::vector<std::string>>(std::vector<std::string>{
      "ERROR: serial port /dev/ttyS0 is in use by another program",
      "ERROR: serial port /dev/ttyS0 is in use by another program",
      "serial port /dev/ttyS0 is back as a pseudo-terminal, not a UART; still waiting", ""});
  class RefusingLine : public FakeLine {
   public:
    explicit RefusingLine(std::shared_ptr<std::vector<std::string>> r) : reasons_(std::move(r)) {}
    void InitSerial(const std::string& d, const platform::LineFormat& f) override {
      open_error = opens == 0 || reasons_->empty() ? "" : reasons_->front();
      if (opens > 0 && !reasons_->empty()) reasons_->erase(reasons_->begin());
      FakeLine::InitSerial(d, f);
    }

   private:
    std::shared_ptr<std::vector<std::string>> reasons_;
  };
  RefusingLine line(reasons);
  line.board = [](std::uint8_t b, FakeLine& l) {
    if (b == 'p') l.Pull();
  };
  d_.keys.typed = "p1234q";
  p_.devices = d_.All();
  p_.devices.line = &line;
  EXPECT_EQ(RunPeltix(p_, {}), 0);
  EXPECT_EQ(d_.screen.Text(),
            kBanner + "<lo>" + kPortGone +
                "ERROR: serial port /dev/ttyS0 is in use by another program\n"
                "serial port /dev/ttyS0 is back as a pseudo-terminal, not a UART; still waiting\n"
                "serial port /dev/ttyS0 is back: 4800 baud, 8N1\n");
  EXPECT_EQ(line.sent, "pq");
}

TEST_F(TerminalDriverTest, OptionThatCannotBeUsedEndsBeforeThePort) {
  common::ProgramStop stop = testing_support::StopOf([&] { Run({"-delay=10", "-delay=10s"}); });
  EXPECT_EQ(stop.ExitCode(), kSerialLineStopCode);
  EXPECT_EQ(stop.Message(),
            "ERROR: -delay=10s: the delay is a number of milliseconds from 0 to 5000");
  EXPECT_EQ(d_.line.opens, 0);
  EXPECT_EQ(d_.screen.Text(), kBanner);
}

// -LOG: what the program took from the line, in the order it came: shown
// bytes and the handshake's answers; a wait that gave nothing adds nothing.
TEST_F(TerminalDriverTest, SessionLogHoldsWhatWasReceived) {
  testing_support::TestDir dir;
  dir.WriteFile("prog.hex", "01 0000:FF 00FF\r\n");
  dir.WriteFile("s.log", "before\n");
  d_.line.incoming = std::string("hi\a\0\xff", 5);
  auto monitor = BoardOf(BoardKind::kMonitor);
  d_.line.board = [monitor](std::uint8_t b, FakeLine& line) {
    monitor(b, line);
    if (b == 'z') line.incoming += "\r\nZ";
  };
  d_.keys.typed = "\x06" + dir / "prog.hex" + "\n\x04z";
  EXPECT_EQ(Run({"-log=" + dir / "s.log"}), 0);
  EXPECT_EQ(dir.ReadFile("s.log"), std::string("before\nhi\a\0\xff\x06\x06\r\nZ", 17));

  // A board that does not answer: nothing more.
  FakeDevices second;
  second.keys.typed = "\x06" + dir / "prog.hex" + "\n\x04";
  Peltix q;
  q.devices = second.All();
  EXPECT_EQ(RunPeltix(q, {"-log=" + dir / "s.log"}), 1);
  EXPECT_EQ(dir.ReadFile("s.log"), std::string("before\nhi\a\0\xff\x06\x06\r\nZ", 17));
}

// The byte that comes where an ACK is awaited is the board's answer, and it
// goes into the log as it came, a 00 as much as any other: the log shows
// why the line failed.
TEST_F(TerminalDriverTest, TheAnswerInsteadOfAnAckIsLogged) {
  testing_support::TestDir dir;
  dir.WriteFile("PROG.HEX", "01 0000:FF 00FF\r\n");
  const std::string nul(1, '\0');
  struct Case {
    const char* what;
    std::string to_command;  // the answer to "h"
    std::string to_line;     // the answer to the blank after the line
    std::string logged;
  } cases[] = {
      {"00 for the command", nul, "", nul},
      {"00 for the line", "\x06", nul, "\x06" + nul},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.WriteFile("s.log", "");
    FakeDevices d;
    d.line.board = [&c](std::uint8_t b, FakeLine& line) {
      if (b == 'h') line.incoming += c.to_command;
      if (b == ' ') line.incoming += c.to_line;
    };
    Peltix q;
    q.devices = d.All();
    EXPECT_EQ(RunPeltix(q, {"-nodialog", "-log=" + dir / "s.log", dir / "PROG.HEX"}), 1);
    EXPECT_EQ(dir.ReadFile("s.log"), c.logged);
  }
}

// A session log that cannot be made or that fills the disk is the
// input/output error stop; what fitted is in it, every byte as it came.
TEST_F(TerminalDriverTest, SessionLogThatFailsIsTheInputOutputErrorStop) {
  struct Case {
    const char* what;
    void (*fail)(testing_support::MemoryFileSystem&);
    int exit_code;
    const char* message;
    std::string logged;
  } cases[] = {
      {"cannot be made",
       [](testing_support::MemoryFileSystem& fs) { fs.FailCreate("S.LOG", EACCES); }, EACCES,
       "\nI/O error: S.LOG: Permission denied", ""},
      {"full disk",
       [](testing_support::MemoryFileSystem& fs) { fs.FailWrites("S.LOG", ENOSPC, 9); }, ENOSPC,
       "\nI/O error: S.LOG: No space left on device", "hi"},
      // The close is where a file on NFS or over its quota tells that the
      // writes were lost: the session has not ended well.
      {"close fails", [](testing_support::MemoryFileSystem& fs) { fs.FailClose("S.LOG", EDQUOT); },
       EDQUOT, "\nI/O error: S.LOG: Disk quota exceeded", "hi!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::MemoryFileSystem files;
    files.WriteFile("S.LOG", "before\n");
    c.fail(files);
    FakeDevices devices;
    devices.files = &files;
    devices.line.incoming = "hi!";
    Peltix q;
    q.devices = devices.All();
    common::ProgramStop stop = testing_support::StopOf([&] { RunPeltix(q, {"-log=S.LOG"}); });
    EXPECT_EQ(stop.ExitCode(), c.exit_code);
    EXPECT_EQ(stop.Message(), c.message);
    EXPECT_EQ(files.ReadFile("S.LOG"), "before\n" + c.logged);
    EXPECT_EQ(files.OpenFiles(), 0);
  }
}

TEST_F(TerminalDriverTest, NoDialogSendsOnceAndEnds) {
  testing_support::TestDir dir;
  dir.WriteFile("PROG.HEX", "01 0000:FF 00FF\r\n");
  d_.line.board = BoardOf(BoardKind::kMonitor);
  d_.keys.typed = "x";
  EXPECT_EQ(Run({"-nodialog", dir / "prog.hex"}), 0);
  EXPECT_EQ(d_.line.sent, "h01 0000:FF 00FF \r");
  EXPECT_EQ(d_.keys.typed, "x") << "no key is sent";
}

// Keys act whole: an extended key goes to the board as 0 and its scan code
// whatever the scan code is, so Alt-] (0, 1BH), Alt-Ctrl-F (0, 21H) and the
// like are sent and the session goes on.
TEST_F(TerminalDriverTest, ExtendedKeysGoToTheBoardWhole) {
  const std::string keys = std::string("\0\x1b\0\x06\0\x04\0\x14\0\x21\0\x20", 12);
  d_.keys.typed = keys + "z";
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(d_.line.sent, keys + "z");
  EXPECT_EQ(d_.screen.Text(), kBanner + "<lo>");
}

// -EXPECT in the dialog: the session ends once the text has come, keys left
// over or not.
TEST_F(TerminalDriverTest, TheTextToExpectEndsTheDialog) {
  d_.line.board = [](std::uint8_t b, FakeLine& line) {
    if (b == 'g') line.incoming += "RUNNING\r\nDONE\r\n";
  };
  d_.keys.typed = "g";
  d_.keys.later = {"never sent"};
  EXPECT_EQ(Run({"-expect=DONE"}), 0);
  EXPECT_EQ(d_.line.sent, "g");
  EXPECT_EQ(d_.screen.Text(), kBanner + "<lo>RUNNING\r\nDONE\r\n");
}

// -EXIT-AFTER: the time counts from the opening of the port; with -EXPECT
// whose text did not come, exit code 4, without it the run's own code.
TEST_F(TerminalDriverTest, TheTimeToExitAfter) {
  d_.keys.stays = true;
  EXPECT_EQ(Run({"-exit-after=2500", "-expect=DONE"}), kNotExpectedCode);
  EXPECT_EQ(d_.clock.Elapsed(), std::chrono::milliseconds(2500));

  FakeDevices second;
  second.keys.stays = true;
  second.line.incoming = "DON";
  Peltix q;
  q.devices = second.All();
  EXPECT_EQ(RunPeltix(q, {"-exit-after=2500"}), 0);
  EXPECT_EQ(second.clock.Elapsed(), std::chrono::milliseconds(2500));
  EXPECT_EQ(second.screen.Text(), kBanner + "<lo>DON");
}

// -NODIALOG with -EXPECT: after the download what the board sends is shown
// until the text comes (0) or the time is up (4); a failed download ends at
// once with its own code.
TEST_F(TerminalDriverTest, TheTextToExpectAfterASingleDownload) {
  testing_support::TestDir dir;
  dir.WriteFile("PROG.HEX", ":00000001FF\r\n");
  struct Case {
    std::string answer;  // to the CR at the end of the download
    std::vector<std::string> words;
    int exit_code;
    long elapsed_ms;
  } cases[] = {
      {.answer = "\r\nLOADED\r\n", .words = {"-expect=LOADED"}, .exit_code = 0, .elapsed_ms = 0},
      {.answer = "\r\nERROR\r\n",
       .words = {"-expect=LOADED", "-exit-after=3000"},
       .exit_code = kNotExpectedCode,
       .elapsed_ms = 3000},
      {.answer = "\r\nERROR\r\n",
       .words = {"-exit-after=3000"},
       .exit_code = 0,
       .elapsed_ms = 3000},
      {.answer = "", .words = {}, .exit_code = 0, .elapsed_ms = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "" : c.words[0]);
    FakeDevices d;
    d.keys.stays = true;
    std::string answer = c.answer;
    d.line.board = [answer](std::uint8_t b, FakeLine& line) {
      if (b == '\r') line.incoming += answer;
    };
    Peltix q;
    q.devices = d.All();
    std::vector<std::string> words = {"-nodialog", "-intel", dir / "PROG.HEX"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(RunPeltix(q, words), c.exit_code);
    EXPECT_EQ(d.clock.Elapsed(), std::chrono::milliseconds(c.elapsed_ms));
    std::string shown = d.screen.Text();
    EXPECT_EQ(shown.substr(shown.find("FILE TRANSFER COMPLETE\n") + 23), c.answer);
  }

  FakeDevices failed;
  failed.line.board = BoardOf(BoardKind::kSilent);
  Peltix r;
  r.devices = failed.All();
  EXPECT_EQ(RunPeltix(r, {"-nodialog", dir / "prog.hex", "-expect=X", "-exit-after=60000"}), 1);
  EXPECT_EQ(failed.clock.Elapsed(), std::chrono::milliseconds(1000)) << "one ACK awaited, no more";
}

// -SEND: the file goes out once the port is open; with -NODIALOG and no hex
// file named, nothing else is asked, and the run ends (or waits for the
// text to expect).
TEST_F(TerminalDriverTest, AFileSentOnceThePortIsOpen) {
  testing_support::TestDir dir;
  dir.WriteFile("cmds.txt", "G 0000\r");
  d_.line.board = [](std::uint8_t b, FakeLine& line) {
    if (b == '\r') line.incoming += "\r\nHELLO\r\n";
  };
  EXPECT_EQ(Run({"-nodialog", "-send=" + dir / "cmds.txt", "-expect=HELLO"}), 0);
  EXPECT_EQ(d_.line.sent, "G 0000\r");
  EXPECT_EQ(d_.screen.Text(), kBanner + "<lo>\r\nHELLO\r\n");

  // In the dialog the session goes on after it, also when the file is not
  // there; with -NODIALOG that ends the run.
  FakeDevices second;
  second.keys.typed = "x";
  Peltix q;
  q.devices = second.All();
  EXPECT_EQ(RunPeltix(q, {"-send=" + dir / "none.txt"}), 2);
  EXPECT_EQ(second.line.sent, "x");
  FakeDevices third;
  Peltix r;
  r.devices = third.All();
  EXPECT_EQ(RunPeltix(r, {"-nodialog", "-send=" + dir / "none.txt", "prog.hex"}), 2);
  EXPECT_EQ(third.screen.Text(), kBanner + "<lo>ERROR: FILE " + dir / "none.txt" + " NOT FOUND\n");
}

// -BAUD, -FORMAT, -FLOW, -DTR and -RTS set the line up; the modem lines are
// set again when the port comes back.
TEST_F(TerminalDriverTest, TheLineAsTheOptionsSetItUp) {
  d_.line.board = PullingBoard(0);
  d_.keys.typed = "pq";
  EXPECT_EQ(Run({"-baud=14400", "-format=7E2", "-flow=xonxoff", "-dtr=0", "-rts=1"}), 0);
  EXPECT_EQ(d_.line.format.baud, 14400);
  EXPECT_EQ(d_.line.format.data_bits, 7);
  EXPECT_EQ(d_.line.format.parity, platform::Parity::kEven);
  EXPECT_EQ(d_.line.format.stop_bits, 2);
  EXPECT_EQ(d_.line.format.flow, platform::FlowControl::kXonXoff);
  EXPECT_EQ(d_.line.modem_changes,
            (std::vector<std::string>{"DTR off at 0 ms", "RTS on at 0 ms", "DTR off at 500 ms",
                                      "RTS on at 500 ms"}));
  EXPECT_NE(d_.screen.Text().find("is back: 14400 baud, 7E2, XON/XOFF flow control\n"),
            std::string::npos);

  FakeDevices second;
  second.line.has_modem_lines = false;
  Peltix q;
  q.devices = second.All();
  common::ProgramStop stop = testing_support::StopOf([&] { RunPeltix(q, {"-dtr=1"}); });
  EXPECT_EQ(stop.ExitCode(), kSerialLineStopCode);
  EXPECT_EQ(stop.Message(), "ERROR: serial port /dev/ttyS0 has no modem lines (DTR)");
}

// The command key through the loop: the key after it is a command, also when
// the board's bytes come between them; twice, it is sent; the key after a
// command goes to the board; Alt-T (0 and 14H) is no command key; ESC after
// the command key ends nothing.
TEST_F(TerminalDriverTest, TheCommandKeyLeadsOneCommand) {
  d_.line.incoming = "> ";
  d_.keys.later = {"\x14", "s\x14\x14k" + std::string("\0\x14", 2) + "\x14\x1bz"};
  d_.line.board = [](std::uint8_t b, FakeLine& line) {
    if (b == 'z') line.incoming += "!";
  };
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(d_.screen.Text(),
            kBanner + "<lo>> \nport /dev/ttyS0, 4800 baud, 8N1, plain mode, dialog\n> <BEL>!");
  EXPECT_EQ(d_.line.sent, std::string("\x14k\0\x14z", 5));
}

}  // namespace
}  // namespace terminal
