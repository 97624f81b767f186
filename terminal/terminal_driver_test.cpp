#include "terminal/terminal_driver.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/fake_devices.h"
#include "testing/test_dir.h"

namespace terminal {
namespace {

const std::string kBanner =
    "<hi>\n"
    "PELTIX                     ESC    : exit program   \n"
    "CTRL F: enter filename ;   CTRL D : start download \n";

class TerminalDriverTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& words) {
    p_.devices = d_.Parts();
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
  common::TestDir dir;
  dir.WriteFile("prog.hex", "01 0000:FF 00FF\r\n");
  d_.line.board = BoardOf(BoardKind::kMonitor);
  d_.keys.typed = "\x06" + dir / "prog.hex" + "\n\x04\x04";
  EXPECT_EQ(Run({}), 0);
  const std::string download = "DOWNLOAD OF :" + dir / "prog.hex" +
                               "\n<<01 0000:FF 00FF>>\nFILE TRANSFER COMPLETE\n";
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
  common::TestDir dir;
  dir.WriteFile("prog.hex", "01 0000:FF 00FF\r\n");
  d_.line.board = BoardOf(BoardKind::kMonitor);
  // Cancelled Ctrl-F without a name: Ctrl-D asks; cancelled there: nothing
  // is sent, and the next key goes to the board. A cancelled Ctrl-F after a
  // name was given keeps it, but the next Ctrl-D asks again: an empty answer
  // sends the file of the name kept, and the Ctrl-D after that asks no more.
  d_.keys.typed = "\x06\x1b\n\x04\x1b\nx\x06" + dir / "prog.hex" + "\n\x06\x1b\n\x04\n\x04";
  EXPECT_EQ(Run({}), 0);
  const std::string download = "DOWNLOAD OF :" + dir / "prog.hex" +
                               "\n<<01 0000:FF 00FF>>\nFILE TRANSFER COMPLETE\n";
  EXPECT_EQ(d_.screen.Text(), kBanner + "<lo>ENTER FILENAME:\nENTER FILENAME :\nENTER FILENAME:" +
                                  dir / "prog.hex" +
                                  "\nstart DOWNLOAD with CTRL D...\nENTER FILENAME:\n"
                                  "ENTER FILENAME :\n" + download + download);
  EXPECT_EQ(d_.line.sent, "xh01 0000:FF 00FF \rh01 0000:FF 00FF \r");

  // A single download whose prompt is cancelled has sent no file.
  FakeDevices second;
  second.keys.typed = "\x1b\n";
  Peltix q;
  q.devices = second.Parts();
  EXPECT_EQ(RunPeltix(q, {"-nodialog"}), 2);
  EXPECT_EQ(second.line.sent, "");
}

// A line that never goes quiet: every byte taken is followed by another.
class EndlessLine : public FakeLine {
 public:
  std::uint8_t SerialReceive() override {
    // Without a cap the loop would show them all before it looked at a key.
    if (++shown < 100000) incoming.push_back('x');
    return FakeLine::SerialReceive();
  }
  long shown = 0;
};

TEST(TerminalLoopTest, ALineThatNeverGoesQuietLetsEscThrough) {
  FakeDevices d;
  EndlessLine line;
  line.incoming = "x";
  d.keys.typed = "a\x1b";
  Peltix p;
  p.devices = d.Parts();
  p.devices.line = &line;
  TerminalLoop(p);
  EXPECT_EQ(line.sent, "a") << "the keys were read between the bytes";
  EXPECT_GT(line.shown, 4000);
  EXPECT_LT(line.shown, 3 * 4096) << "a cap of bytes per turn";
}

TEST_F(TerminalDriverTest, ExitCodeIsThatOfTheLastFailure) {
  common::TestDir dir;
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
  q.devices = second.Parts();
  EXPECT_EQ(RunPeltix(q, {}), 1);
}

TEST_F(TerminalDriverTest, NoDialogSendsOnceAndEnds) {
  common::TestDir dir;
  dir.WriteFile("PROG.HEX", "01 0000:FF 00FF\r\n");
  d_.line.board = BoardOf(BoardKind::kMonitor);
  d_.keys.typed = "\x1b";
  EXPECT_EQ(Run({"-nodialog", dir / "prog.hex"}), 0);
  EXPECT_EQ(d_.line.sent, "h01 0000:FF 00FF \r");
  EXPECT_EQ(d_.keys.typed, "\x1b") << "no key is read";
}

}  // namespace
}  // namespace terminal
