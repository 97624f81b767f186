#include "terminal/commands.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "terminal/terminal_driver.h"
#include "testing/fake_devices.h"

namespace terminal {
namespace {

const std::string kBanner =
    "<hi>\n"
    "PELTIX                     ESC    : exit program   \n"
    "CTRL F: enter filename ;   CTRL D : start download \n"
    "<lo>";

const std::string kCtrlTKey = "\x14";

// The commands through the real terminal loop: the board has left a partial
// line ("> "), the command key and a key follow, then a key for the board.
class CommandTest : public ::testing::Test {
 protected:
  std::string Run(const std::string& keys, std::vector<std::string> words = {}) {
    d_.line.incoming = "> ";
    d_.keys.later = {keys};
    p_.devices = d_.All();
    exit_code_ = RunPeltix(p_, words);
    std::string text = d_.screen.Text();
    return text.substr(kBanner.size());
  }
  FakeDevices d_;
  Peltix p_;
  int exit_code_ = -1;
};

TEST_F(CommandTest, KeyMapOverNothingTheBoardSent) {
  std::string shown = Run(kCtrlTKey + "?");
  std::string map;
  for (const std::string& line : KeyMap(p_.options)) map += line + "\n";
  EXPECT_EQ(shown, "> \n" + map + "> ");
  EXPECT_EQ(KeyMap(p_.options)[1], "Ctrl-T and a key:");
  EXPECT_EQ(KeyMap(p_.options).back(), "  Ctrl-T  send Ctrl-T to the board");
  EXPECT_EQ(d_.line.sent, "");
}

// Each command, with what it shows and what it sends; the key after it goes
// to the board.
TEST_F(CommandTest, EveryCommand) {
  struct Case {
    std::string key;
    std::string shown;
    std::string sent;
  } cases[] = {
      {.key = "e", .shown = "> ", .sent = "\x1b"},
      {.key = "b", .shown = "> \nBREAK sent\n> ", .sent = ""},
      {.key = "d", .shown = "> \nDTR off\n> ", .sent = ""},
      {.key = "r", .shown = "> \nRTS off\n> ", .sent = ""},
      {.key = "R", .shown = "> \nDTR low for 100 ms, now on\n> ", .sent = ""},
      {.key = "h", .shown = "> \nhex view on\n", .sent = ""},
      {.key = "t", .shown = "> \ntimestamps on\n> ", .sent = ""},
      {.key = "c", .shown = "> \nlocal echo on\n> ", .sent = ""},
      {.key = "m", .shown = "> \nLF shown as CR LF\n> ", .sent = ""},
      {.key = "s",
       .shown = "> \nport /dev/ttyS0, 4800 baud, 8N1, plain mode, dialog\n> ",
       .sent = ""},
      {.key = kCtrlTKey, .shown = "> ", .sent = kCtrlTKey},
      {.key = "x", .shown = "> <BEL>", .sent = ""},
      {.key = "\x1b", .shown = "> <BEL>", .sent = ""},  // ESC after the command key is no exit
      {.key = std::string("\0\x14", 2), .shown = "> <BEL>", .sent = ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + c.key);
    FakeDevices d;
    Peltix p;
    d.line.incoming = "> ";
    d.keys.later = {kCtrlTKey + c.key + "k"};
    p.devices = d.All();
    EXPECT_EQ(RunPeltix(p, {}), 0);
    std::string shown = d.screen.Text().substr(kBanner.size());
    // With local echo on, the k for the board is shown too.
    EXPECT_EQ(shown, c.shown + (c.key == "c" ? "k" : ""));
    EXPECT_EQ(d.line.sent, c.sent + "k");
  }
}

TEST_F(CommandTest, TogglesGoBothWaysAndTheMappingCycles) {
  std::string shown = Run(kCtrlTKey + "t" + kCtrlTKey + "t" + kCtrlTKey + "m" + kCtrlTKey + "m" +
                          kCtrlTKey + "m" + kCtrlTKey + "d" + kCtrlTKey + "d");
  EXPECT_EQ(shown,
            "> \ntimestamps on\n> \ntimestamps off\n> \nLF shown as CR LF\n> \nCR shown as CR "
            "LF\n> \nline ends as received\n> \nDTR off\n> \nDTR on\n> ");
  EXPECT_EQ(d_.line.modem_changes, (std::vector<std::string>{"DTR off at 0 ms", "DTR on at 0 ms"}));
}

// R: DTR low for 100 ms on the clock, then on.
TEST_F(CommandTest, ResetPulse) {
  Run(kCtrlTKey + "R");
  EXPECT_EQ(d_.line.modem_changes,
            (std::vector<std::string>{"DTR off at 0 ms", "DTR on at 100 ms"}));
  EXPECT_EQ(d_.clock.sleeps,
            std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(100)});
  EXPECT_EQ(p_.options.Dtr, std::optional<bool>(true));
}

TEST_F(CommandTest, BreakAndQuit) {
  Run(kCtrlTKey + "b" + kCtrlTKey + "q" + "not sent");
  EXPECT_EQ(d_.line.breaks, 1);
  EXPECT_EQ(d_.line.sent, "");
  EXPECT_EQ(exit_code_, 0);
}

// A device without modem lines (a pseudo-terminal): the command says why,
// and the session goes on.
TEST_F(CommandTest, ALineWithoutModemLines) {
  d_.line.has_modem_lines = false;
  std::string shown = Run(kCtrlTKey + "r" + "k");
  EXPECT_EQ(shown, "> \nERROR: serial port /dev/ttyS0 has no modem lines (RTS)\n> ");
  EXPECT_EQ(d_.line.sent, "k");
}

// The hex view starts at a fresh line and offset; turned off, the text view
// goes on from a fresh line.
TEST_F(CommandTest, HexViewOnAndOff) {
  d_.line.board = [](std::uint8_t b, FakeLine& line) {
    if (b == 'a') line.incoming += "AB";
  };
  std::string shown = Run(kCtrlTKey + "h" + "a" + kCtrlTKey + "h" + "a");
  EXPECT_EQ(shown, "> \nhex view on\n00000000  41 42 \nhex view off\nAB");
}

// -CMDKEY: another Ctrl key leads the commands; Ctrl-T is then sent.
TEST_F(CommandTest, AnotherCommandKey) {
  std::string shown = Run("\x01s" + kCtrlTKey + "\x01\x01", {"-cmdkey=a"});
  EXPECT_EQ(shown,
            "> \nport /dev/ttyS0, 4800 baud, 8N1, plain mode, dialog, commands after Ctrl-A\n> ");
  EXPECT_EQ(d_.line.sent, kCtrlTKey + "\x01");
  EXPECT_EQ(KeyMap(p_.options).back(), "  Ctrl-A  send Ctrl-A to the board");
}

// The status line tells the settings that are not the defaults, as they
// are now.
TEST_F(CommandTest, StatusLineWithTheSettings) {
  Run(kCtrlTKey + "d",
      {"-baud=14400", "-format=7E2", "-flow=rtscts", "-rts=0", "-hex", "-time", "-echo", "-map=cr",
       "-send=reset.txt", "-expect=OK\r", "-exit-after=9000", "-log=/dev/null"});
  EXPECT_EQ(StatusLine(p_.options),
            "port /dev/ttyS0, 14400 baud, 7E2, RTS/CTS flow control, plain mode, dialog, log "
            "/dev/null, DTR off, RTS off, send reset.txt, expect \"OK^M\", exit after 9000 ms, hex "
            "view, timestamps, local echo, CR shown as CR LF");
}

}  // namespace
}  // namespace terminal
