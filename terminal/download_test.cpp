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

  common::TestDir dir_;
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

// -TIMEOUT: both ACKs of every line are awaited that long.
TEST_F(DownloadTest, EachAckIsAwaitedForTheTimeout) {
  using std::chrono::milliseconds;
  EXPECT_EQ(p_.options.ReplyWait, milliseconds(1000)) << "the default";
  p_.options.ReplyWait = milliseconds(7000);
  Download("03 0000:02 00 30 0032\r\n02 0100:01 02 0003\r\n");
  EXPECT_EQ(d_.line.reply_waits, std::vector<milliseconds>(4, milliseconds(7000)));
  EXPECT_EQ(p_.run.ExitCode, 0);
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
  // Waiting before the download: one is shown after the header, one before
  // the "h", and the third is taken as the answer.
  d_.line.incoming = "xyz";
  Download(kPlainFile, BoardKind::kSilent);
  EXPECT_EQ(Shown(), Header() + "x<<03 0000:02 00 30 0032>>\nyERROR IN FILE DOWNLOAD !\n");
  EXPECT_EQ(d_.line.incoming, "");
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

TEST_F(DownloadTest, IntelModeShowsOneBoardByteBeforeEachCharacter) {
  p_.options.IntelFormat = true;
  d_.line.incoming = "ABCDEFGH";
  dir_.WriteFile("PROG.HEX", ":00000001FF\r\n");
  p_.options.DownloadName = dir_ / "PROG.HEX";
  d_.line.board = [this](std::uint8_t b, FakeLine&) {
    d_.screen.Write(std::string(1, static_cast<char>(b)));
  };
  DownloadFile(p_);
  // The board's bytes are shown one after the header, one before the line,
  // one before each character (the characters sent appear as the fake board
  // gets them).
  EXPECT_EQ(Shown(), "INTEL-\n" + Header() + "A<<:00000001FF>>\nBC:D0E0F0G0H0001FF" +
                         "FILE TRANSFER COMPLETE\n\r");
}

// -DELAY: after each line the download waits on the line for the delay,
// showing every byte that arrives meanwhile (here the board answers each
// byte with a dot, and at most one is shown before each character).
TEST_F(DownloadTest, DelayAfterEachIntelLineShowsWhatArrives) {
  p_.options.IntelFormat = true;
  p_.options.LineDelay = std::chrono::milliseconds(20);
  d_.line.board = [](std::uint8_t, FakeLine& line) { line.incoming += "."; };
  dir_.WriteFile("PROG.HEX", ":01\r\n:02\r\n");
  p_.options.DownloadName = dir_ / "PROG.HEX";
  DownloadFile(p_);
  EXPECT_EQ(Shown(), "INTEL-\n" + Header() + "<<:01>>\n...<<:02>>\n...FILE TRANSFER COMPLETE\n");
  ASSERT_EQ(d_.line.waits.size(), 4u) << "twice for each line: for a dot, then for nothing";
  EXPECT_EQ(d_.line.waits[0], std::chrono::milliseconds(20));
  EXPECT_LE(d_.line.waits[1], std::chrono::milliseconds(20));
  EXPECT_EQ(d_.line.waits[2], std::chrono::milliseconds(20));
}

TEST_F(DownloadTest, DelayOnlyAfterAcknowledgedPlainLines) {
  p_.options.LineDelay = std::chrono::milliseconds(5000);
  Download("03 0000:02 00 30 0032\r\n02 0100:01 02 0004\r\n");
  EXPECT_EQ(d_.line.waits, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(5000)})
      << "after the first line, not after the rejected second";
  EXPECT_EQ(p_.run.ExitCode, 1);

  // Without a delay nothing waits.
  p_.options.LineDelay = std::chrono::milliseconds(0);
  d_.line.waits.clear();
  Download(kPlainFile);
  EXPECT_TRUE(d_.line.waits.empty());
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
