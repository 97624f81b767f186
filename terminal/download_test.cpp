#include "terminal/download.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// Records as the assembler writes them.
const std::string kPlainFile =
    "03 0000:02 00 30 0032\r\n"
    "02 0100:01 02 0003\r\n"
    "10 0100:10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 0178\r\n";
const std::string kIntelFile =
    ":03000000020030CB\r\n"
    ":020100000102FA\r\n"
    ":00000001FF\r\n";

class DownloadTest : public ::testing::Test {
 protected:
  DownloadTest() { p_.devices = d_.All(); }
  void Download(const std::string& file_text, BoardKind board = BoardKind::kMonitor) {
    dir_.WriteFile("PROG.HEX", file_text);
    p_.options.DownloadName = dir_ / "PROG.HEX";
    d_.line.board = BoardOf(board);
    DownloadFile(p_);
  }
  std::string Shown() const { return d_.screen.Text(); }
  std::string Header() const { return "DOWNLOAD OF :" + dir_ / "PROG.HEX" + "\n"; }

  testing_support::TestDir dir_;
  Peltix p_;
  FakeDevices d_;
};

TEST_F(DownloadTest, PlainLinesAreAnnouncedAndAcknowledged) {
  Download(kPlainFile);
  EXPECT_EQ(d_.line.sent,
            "h03 0000:02 00 30 0032 "
            "h02 0100:01 02 0003 "
            "h10 0100:10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 0178 "
            "\r");
  EXPECT_EQ(Shown(), Header() +
                         "<<03 0000:02 00 30 0032>>\n"
                         "<<02 0100:01 02 0003>>\n"
                         "<<10 0100:10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 0178>>\n"
                         "FILE TRANSFER COMPLETE\n");
  EXPECT_EQ(p_.run.ExitCode, 0);
}

// -TIMEOUT: an ACK is awaited that long, once the bytes sent have left;
// a monitor that answers at once costs no time.
TEST_F(DownloadTest, EachAckIsAwaitedForTheTimeoutOnceTheBytesHaveLeft) {
  using std::chrono::milliseconds;
  EXPECT_EQ(p_.options.ReplyWait, milliseconds(1000)) << "the default";
  p_.options.ReplyWait = milliseconds(7000);
  d_.line.byte_time = std::chrono::microseconds(1000);
  Download(kPlainFile, BoardKind::kSilent);
  EXPECT_EQ(d_.line.sent, "h");
  EXPECT_EQ(d_.clock.Elapsed(), milliseconds(7001)) << "the h left after 1 ms";
  EXPECT_EQ(p_.run.ExitCode, 1);

  d_.clock.Pass(milliseconds(1));
  auto start = d_.clock.Elapsed();
  d_.line.byte_time = {};
  Download("03 0000:02 00 30 0032\r\n02 0100:01 02 0003\r\n");
  EXPECT_EQ(d_.clock.Elapsed(), start);
  EXPECT_EQ(d_.line.drains, 1 + 4) << "before each ACK";
}

TEST_F(DownloadTest, FilesWithoutRecordsSendOnlyTheCr) {
  for (const std::string text : {"", "\r\n\r\n",
                                 "\r\n\x1a"
                                 "03 0000:02 00 30 0032\r\n"}) {
    d_.line.sent.clear();
    d_.screen.Clear();
    Download(text);
    EXPECT_EQ(d_.line.sent, "\r");
    EXPECT_EQ(Shown(), Header() + "FILE TRANSFER COMPLETE\n");
  }
}

TEST_F(DownloadTest, EmptyLinesAreSkipped) {
  Download("\r\n03 0000:02 00 30 0032\r\n\r\n\r\n02 0100:01 02 0003");
  EXPECT_EQ(d_.line.sent, "h03 0000:02 00 30 0032 h02 0100:01 02 0003 \r");
  EXPECT_EQ(Shown(), Header() + "<<03 0000:02 00 30 0032>>\n<<02 0100:01 02 0003>>\n" +
                         "FILE TRANSFER COMPLETE\n");
}

TEST_F(DownloadTest, BoardThatDoesNotAcknowledgeFailsTheLine) {
  struct Case {
    BoardKind board;
    std::string sent;
  } cases[] = {
      {.board = BoardKind::kSilent, .sent = "h"},
      {.board = BoardKind::kEcho, .sent = "h"},
      {.board = BoardKind::kFlood, .sent = "h"},
  };
  for (const Case& c : cases) {
    d_.line.sent.clear();
    d_.screen.Clear();
    d_.line.incoming.clear();
    p_.run.ExitCode = 0;
    Download(kPlainFile, c.board);
    EXPECT_EQ(d_.line.sent, c.sent);
    EXPECT_EQ(Shown(), Header() + "<<03 0000:02 00 30 0032>>\nERROR IN FILE DOWNLOAD !\n");
    EXPECT_EQ(p_.run.ExitCode, 1);
  }
}

TEST_F(DownloadTest, RejectedLineStopsTheDownload) {
  // The monitor checks the sum of the second line and refuses it.
  Download("03 0000:02 00 30 0032\r\n02 0100:01 02 0004\r\n01 0200:FF 00FF\r\n");
  EXPECT_EQ(d_.line.sent, "h03 0000:02 00 30 0032 h02 0100:01 02 0004 ");
  EXPECT_EQ(Shown(), Header() + "<<03 0000:02 00 30 0032>>\n<<02 0100:01 02 0004>>\n" +
                         "ERROR IN FILE DOWNLOAD !\n");
  EXPECT_EQ(p_.run.ExitCode, 1);
}

TEST_F(DownloadTest, ByteInsteadOfAckIsConsumedNotShown) {
  // What was waiting before the download is shown after the header; the
  // byte that comes instead of the ACK is taken as the answer.
  d_.line.incoming = "xy";
  dir_.WriteFile("PROG.HEX", kPlainFile);
  p_.options.DownloadName = dir_ / "PROG.HEX";
  d_.line.board = [](std::uint8_t, FakeLine& line) { line.incoming += "z!"; };
  DownloadFile(p_);
  EXPECT_EQ(Shown(), Header() + "xy<<03 0000:02 00 30 0032>>\nERROR IN FILE DOWNLOAD !\n");
  EXPECT_EQ(d_.line.incoming, "!");
}

TEST_F(DownloadTest, IntelLinesGoOutBackToBackThenOneCr) {
  p_.options.IntelFormat = true;
  Download(kIntelFile, BoardKind::kSilent);
  EXPECT_EQ(d_.line.sent, ":03000000020030CB:020100000102FA:00000001FF\r");
  EXPECT_EQ(Shown(), "INTEL-\n" + Header() +
                         "<<:03000000020030CB>>\n<<:020100000102FA>>\n<<:00000001FF>>\n"
                         "FILE TRANSFER COMPLETE\n");
  EXPECT_EQ(p_.run.ExitCode, 0);
}

TEST_F(DownloadTest, IntelModeShowsWhatTheBoardSentBeforeEachLine) {
  p_.options.IntelFormat = true;
  d_.line.incoming = "AB";
  dir_.WriteFile("PROG.HEX", ":00000001FF\r\n:01\r\n");
  p_.options.DownloadName = dir_ / "PROG.HEX";
  d_.line.board = [](std::uint8_t b, FakeLine& line) {
    if (b == ':') line.incoming += "*";
  };
  DownloadFile(p_);
  // What was waiting is shown after the header, what the first line made
  // the board say before the second line; each line goes out whole.
  EXPECT_EQ(Shown(),
            "INTEL-\n" + Header() + "AB<<:00000001FF>>\n<<:01>>\n*" + "FILE TRANSFER COMPLETE\n");
  EXPECT_EQ(d_.line.sent, ":00000001FF:01\r");
}

// -DELAY: after each line the download waits for the delay, showing every
// byte that arrives meanwhile (here the board answers each byte with a dot).
TEST_F(DownloadTest, DelayAfterEachIntelLineShowsWhatArrives) {
  p_.options.IntelFormat = true;
  p_.options.LineDelay = std::chrono::milliseconds(20);
  d_.line.board = [](std::uint8_t, FakeLine& line) { line.incoming += "."; };
  dir_.WriteFile("PROG.HEX", ":01\r\n:02\r\n");
  p_.options.DownloadName = dir_ / "PROG.HEX";
  DownloadFile(p_);
  EXPECT_EQ(Shown(), "INTEL-\n" + Header() + "<<:01>>\n...<<:02>>\n...FILE TRANSFER COMPLETE\n");
  EXPECT_EQ(d_.clock.Elapsed(), std::chrono::milliseconds(40));
}

TEST_F(DownloadTest, DelayOnlyAfterAcknowledgedPlainLines) {
  p_.options.LineDelay = std::chrono::milliseconds(5000);
  Download("03 0000:02 00 30 0032\r\n02 0100:01 02 0004\r\n");
  EXPECT_EQ(d_.clock.Elapsed(), std::chrono::milliseconds(5000))
      << "after the first line, not after the rejected second";
  EXPECT_EQ(p_.run.ExitCode, 1);

  // Without a delay nothing waits.
  p_.options.LineDelay = std::chrono::milliseconds(0);
  Download(kPlainFile);
  EXPECT_EQ(d_.clock.Elapsed(), std::chrono::milliseconds(5000));
}

// The delay counts from the moment a line has left the port: a line of 17
// bytes takes 17 ms at 1 ms a byte, and the next line starts to leave the
// delay after the last byte of the one before has left, in both modes.
TEST_F(DownloadTest, DelayCountsFromWhenTheLineHasLeft) {
  using std::chrono::milliseconds;
  const milliseconds delay(10);
  d_.line.byte_time = std::chrono::microseconds(1000);
  p_.options.LineDelay = delay;
  struct Case {
    bool intel;
    std::string file;
    std::vector<std::size_t> line_starts;  // where a line follows a delay
  } cases[] = {
      {.intel = true,
       .file = kIntelFile,
       .line_starts = {17, 32, 43}},  // the next line's ":", the CR at the end
      {.intel = false,
       .file = "03 0000:02 00 30 0032\r\n02 0100:01 02 0003\r\n",
       .line_starts = {23, 43}},  // the next "h", the CR
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intel ? "Intel" : "plain");
    d_.line.sent.clear();
    d_.line.left.clear();
    p_.options.IntelFormat = c.intel;
    Download(c.file);
    ASSERT_EQ(p_.run.ExitCode, 0);
    ASSERT_EQ(d_.line.left.size(), d_.line.sent.size());
    for (std::size_t start : c.line_starts) {
      ASSERT_LT(start, d_.line.left.size());
      auto began = d_.line.left[start] - d_.line.byte_time;
      EXPECT_GE(began - d_.line.left[start - 1], delay) << "before byte " << start;
    }
  }
}

// ESC stops a download within the line being written: no wait for an ACK,
// no delay goes on after it, and no later line or CR is sent; the keys
// typed with it go too.
TEST_F(DownloadTest, EscStopsADownload) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    bool intel;
    BoardKind board;
    int delay_ms;
    std::string typed, later, sent;
  } cases[] = {
      {.what = "plain, while the ACK is awaited",
       .intel = false,
       .board = BoardKind::kSilent,
       .delay_ms = 0,
       .typed = "",
       .later = "x\x1b",
       .sent = "h"},
      {.what = "plain, during the delay",
       .intel = false,
       .board = BoardKind::kMonitor,
       .delay_ms = 5000,
       .typed = "",
       .later = "\x1b",
       .sent = "h03 0000:02 00 30 0032 "},
      {.what = "Intel, during the delay",
       .intel = true,
       .board = BoardKind::kSilent,
       .delay_ms = 5000,
       .typed = "",
       .later = "\x1b",
       .sent = ":03000000020030CB"},
      {.what = "Intel, typed as the first line went",
       .intel = true,
       .board = BoardKind::kSilent,
       .delay_ms = 0,
       .typed = std::string("\0\x1b\x1b", 3),  // Alt-] and ESC
       .later = "",
       .sent = ":03000000020030CB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDevices d;
    Peltix p;
    p.devices = d.All();
    dir_.WriteFile("PROG.HEX", c.intel ? kIntelFile : kPlainFile);
    p.options.DownloadName = dir_ / "PROG.HEX";
    p.options.IntelFormat = c.intel;
    p.options.LineDelay = milliseconds(c.delay_ms);
    d.line.board = BoardOf(c.board);
    d.keys.typed = c.typed;
    if (!c.later.empty()) d.keys.later = {c.later};
    DownloadFile(p);
    EXPECT_EQ(d.line.sent, c.sent);
    EXPECT_EQ(d.clock.Elapsed(), milliseconds(0));
    EXPECT_EQ(p.run.ExitCode, 1);
    std::string shown = d.screen.Text();
    EXPECT_EQ(shown.substr(shown.rfind(">>\n") + 3), "DOWNLOAD STOPPED BY ESC\n");
    EXPECT_EQ(d.keys.typed, "") << "dropped";
  }
}

// Keys typed during a download that are not ESC stay for the dialog, whole
// (Alt-] is no ESC).
TEST_F(DownloadTest, OtherKeysTypedDuringADownloadStay) {
  d_.keys.later = {std::string("a\0\x1b", 3)};
  Download(kPlainFile, BoardKind::kSilent);
  EXPECT_EQ(p_.run.ExitCode, 1);
  EXPECT_EQ(d_.keys.typed, std::string("a\0\x1b", 3));
  EXPECT_NE(Shown().find("ERROR IN FILE DOWNLOAD !"), std::string::npos);
}

// -SEND: every byte of the file as it stands, CR, LF and Ctrl-Z included,
// nothing added; with a delay, the pause follows each LF once it has left.
TEST_F(DownloadTest, AFileSentRaw) {
  using std::chrono::milliseconds;
  const std::string text = std::string("reset\r\n\x1a\0\xff", 10) + "go\n" + "tail";
  dir_.WriteFile("cmds.txt", text);
  p_.options.SendName = dir_ / "cmds.txt";
  EXPECT_TRUE(SendRawFile(p_));
  EXPECT_EQ(d_.line.sent, text);
  EXPECT_EQ(Shown(), "");

  d_.line.sent.clear();
  d_.line.left.clear();
  d_.line.byte_time = std::chrono::microseconds(1000);
  p_.options.LineDelay = milliseconds(50);
  d_.line.board = [](std::uint8_t b, FakeLine& line) {
    if (b == '\n') line.incoming += "ok\r\n";
  };
  EXPECT_TRUE(SendRawFile(p_));
  EXPECT_EQ(d_.line.sent, text);
  EXPECT_EQ(Shown(), "ok\r\nok\r\n");
  for (std::size_t after : {text.find('\n'), text.rfind('\n')}) {
    auto next = d_.line.left[after + 1] - d_.line.byte_time;
    EXPECT_GE(next - d_.line.left[after], milliseconds(50)) << "after byte " << after;
  }
}

TEST_F(DownloadTest, AFileSentRawThatIsMissingOrStopped) {
  p_.options.SendName = dir_ / "none.txt";
  EXPECT_FALSE(SendRawFile(p_));
  EXPECT_EQ(Shown(), "ERROR: FILE " + dir_ / "none.txt" + " NOT FOUND\n");
  EXPECT_EQ(p_.run.ExitCode, 2);
  EXPECT_EQ(d_.line.sent, "");

  d_.screen.Clear();
  dir_.WriteFile("cmds.txt", "one\ntwo\n");
  p_.options.SendName = dir_ / "cmds.txt";
  p_.options.LineDelay = std::chrono::milliseconds(1000);
  d_.keys.later = {"\x1b"};
  EXPECT_FALSE(SendRawFile(p_));
  EXPECT_EQ(d_.line.sent, "one\n");
  EXPECT_EQ(Shown(), "SENDING " + dir_ / "cmds.txt" + " STOPPED BY ESC\n");
  EXPECT_EQ(p_.run.ExitCode, 1);
}

TEST_F(DownloadTest, MissingFileSendsNothing) {
  for (const std::string name : {"none.hex", ""}) {
    p_.options.DownloadName = name.empty() ? dir_.Path() : dir_ / name;  // a directory is no file
    p_.run.ExitCode = 0;
    d_.screen.Clear();
    DownloadFile(p_);
    const std::string& shown_name = p_.options.DownloadName;
    EXPECT_EQ(Shown(),
              "DOWNLOAD OF :" + shown_name + "\nERROR: FILE " + shown_name + " NOT FOUND\n");
    EXPECT_EQ(p_.run.ExitCode, 2);
    EXPECT_EQ(d_.line.sent, "");
  }
}

// A file that cannot be read to its end is the input/output error stop: the
// lines before the failure have gone to the board, nothing after it has.
TEST_F(DownloadTest, AReadErrorIsTheInputOutputErrorStop) {
  testing_support::MemoryFileSystem files;
  files.WriteFile("PROG.HEX", kPlainFile);
  files.FailReads("PROG.HEX", EIO, 23);
  d_.files = &files;
  p_.devices = d_.All();
  p_.options.DownloadName = "PROG.HEX";
  d_.line.board = BoardOf(BoardKind::kMonitor);
  common::ProgramStop stop = testing_support::StopOf([&] { DownloadFile(p_); });
  EXPECT_EQ(stop.ExitCode(), EIO);
  EXPECT_EQ(stop.Message(), "\nI/O error: PROG.HEX: Input/output error");
  EXPECT_EQ(d_.line.sent, "h03 0000:02 00 30 0032 ");
  EXPECT_EQ(files.OpenFiles(), 0) << "the file is closed on the way out";
}

TEST_F(DownloadTest, NameIsAskedForUntilOneIsTyped) {
  d_.keys.typed = "\n\nnone.hex\n";
  DownloadFile(p_);
  EXPECT_EQ(Shown(),
            "ENTER FILENAME :\nENTER FILENAME :\nENTER FILENAME :none.hex\n"
            "DOWNLOAD OF :none.hex\nERROR: FILE none.hex NOT FOUND\n");
}

TEST_F(DownloadTest, InputThatEndsAtTheNamePromptSendsNothing) {
  d_.keys.typed = "\n";
  DownloadFile(p_);
  EXPECT_EQ(Shown(), "ENTER FILENAME :\nENTER FILENAME :\n");
  EXPECT_EQ(p_.run.ExitCode, 2) << "no file was sent";
  EXPECT_EQ(d_.line.sent, "");
}

TEST_F(DownloadTest, LinesAreSentAsTheyStandCutAt255) {
  std::string long_line(300, 'A');
  p_.options.IntelFormat = true;
  // The LF ends the first line, as CR LF does; the line ends are not sent.
  Download("\x01\x7f\xff line\n with LF\r\n" + long_line + "\r\n");
  EXPECT_EQ(d_.line.sent, "\x01\x7f\xff line with LF" + std::string(255, 'A') + "\r");
}

TEST_F(DownloadTest, UpperCasedNameFindsTheFileWhateverItsCase) {
  dir_.WriteFile("prog.hex", kIntelFile);
  p_.options.DownloadName = dir_ / "PROG.HEX";
  p_.options.IntelFormat = true;
  DownloadFile(p_);
  EXPECT_EQ(p_.run.ExitCode, 0);
  EXPECT_EQ(d_.line.sent, ":03000000020030CB:020100000102FA:00000001FF\r");
}

}  // namespace
}  // namespace terminal
