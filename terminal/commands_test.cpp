#include "terminal/commands.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "terminal/options.h"
#include "terminal/reception.h"
#include "testing/fake_devices.h"

namespace terminal {
namespace {

using testing_support::FakeDevices;

const std::string kCtrlTKey = "\x14";

Key PlainKey(char c) { return {.code = static_cast<std::uint8_t>(c)}; }

// The key map as "?" shows it, line by line, on a session whose board has
// sent nothing.
std::vector<std::string> ShownKeyMap(const Options& options) {
  FakeDevices d;
  Peltix p;
  p.devices = d.All();
  p.options = options;
  RunCommand(p, PlainKey('?'));
  std::vector<std::string> lines;
  std::string_view text = d.screen.Text();
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;
       text.remove_prefix(end + 1))
    lines.emplace_back(text.substr(0, end));
  return lines;
}

// The commands on a session whose board has left a partial line ("> ").
class CommandTest : public ::testing::Test {
 protected:
  CommandTest() {
    p_.devices = d_.All();
    d_.line.InitSerial("/dev/ttyS0", {});
    d_.line.incoming = "> ";
    ShowReceived(p_);
  }
  // What the commands of `keys` show after the partial line.
  std::string Run(const std::string& keys) {
    for (char c : keys) RunCommand(p_, PlainKey(c));
    return d_.screen.Text();
  }
  FakeDevices d_;
  Peltix p_;
};

TEST_F(CommandTest, KeyMapOverNothingTheBoardSent) {
  std::string map;
  for (const std::string& line : ShownKeyMap(p_.options)) map += line + "\n";
  EXPECT_EQ(Run("?"), "> \n" + map + "> ");
  EXPECT_EQ(ShownKeyMap(p_.options)[1], "Ctrl-T and a key:");
  EXPECT_EQ(ShownKeyMap(p_.options).back(), "  Ctrl-T  send Ctrl-T to the board");
  EXPECT_EQ(d_.line.sent, "");
}

// Each command, with what it shows and what it sends.
TEST_F(CommandTest, EveryCommand) {
  struct Case {
    Key key;
    std::string shown;
    std::string sent;
  } cases[] = {
      {.key = PlainKey('e'), .shown = "> ", .sent = "\x1b"},
      {.key = PlainKey('b'), .shown = "> \nBREAK sent\n> ", .sent = ""},
      {.key = PlainKey('d'), .shown = "> \nDTR off\n> ", .sent = ""},
      {.key = PlainKey('r'), .shown = "> \nRTS off\n> ", .sent = ""},
      {.key = PlainKey('R'), .shown = "> \nDTR low for 100 ms, now on\n> ", .sent = ""},
      {.key = PlainKey('h'), .shown = "> \nhex view on\n", .sent = ""},
      {.key = PlainKey('t'), .shown = "> \ntimestamps on\n> ", .sent = ""},
      {.key = PlainKey('c'), .shown = "> \nlocal echo on\n> ", .sent = ""},
      {.key = PlainKey('m'), .shown = "> \nLF shown as CR LF\n> ", .sent = ""},
      {.key = PlainKey('s'),
       .shown = "> \nport /dev/ttyS0, 4800 baud, 8N1, plain mode, dialog\n> ",
       .sent = ""},
      {.key = PlainKey(kCtrlT), .shown = "> ", .sent = kCtrlTKey},
      {.key = PlainKey('x'), .shown = "> <BEL>", .sent = ""},
      {.key = PlainKey(kEsc), .shown = "> <BEL>", .sent = ""},  // no exit after the command key
      {.key = {.code = 0, .extended = true, .scan = kCtrlT}, .shown = "> <BEL>", .sent = ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.extended ? "extended" : std::string(1, static_cast<char>(c.key.code)));
    FakeDevices d;
    Peltix p;
    p.devices = d.All();
    d.line.incoming = "> ";
    ShowReceived(p);
    RunCommand(p, c.key);
    EXPECT_EQ(d.screen.Text(), c.shown);
    EXPECT_EQ(d.line.sent, c.sent);
    EXPECT_FALSE(p.run.Leaving);
  }
}

TEST_F(CommandTest, TogglesGoBothWaysAndTheMappingCycles) {
  EXPECT_EQ(Run("ttmmmdd"),
            "> \ntimestamps on\n> \ntimestamps off\n> \nLF shown as CR LF\n> \nCR shown as CR "
            "LF\n> \nline ends as received\n> \nDTR off\n> \nDTR on\n> ");
  EXPECT_EQ(d_.line.modem_changes, (std::vector<std::string>{"DTR off at 0 ms", "DTR on at 0 ms"}));
  EXPECT_EQ(p_.options.Dtr, std::optional<bool>(true));
}

// R: DTR low for 100 ms on the clock, then on.
TEST_F(CommandTest, ResetPulse) {
  Run("R");
  EXPECT_EQ(d_.line.modem_changes,
            (std::vector<std::string>{"DTR off at 0 ms", "DTR on at 100 ms"}));
  EXPECT_EQ(d_.clock.sleeps,
            std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(100)});
  EXPECT_EQ(p_.options.Dtr, std::optional<bool>(true));
}

TEST_F(CommandTest, BreakAndLeave) {
  Run("bq");
  EXPECT_EQ(d_.line.breaks, 1);
  EXPECT_TRUE(p_.run.Leaving);
}

// A device without modem lines (a pseudo-terminal): the command says why,
// and the session goes on; a port that has gone is for the terminal loop.
TEST_F(CommandTest, ALineWithoutModemLinesOrWithoutAPort) {
  d_.line.has_modem_lines = false;
  EXPECT_EQ(Run("r"), "> \nERROR: serial port /dev/ttyS0 has no modem lines (RTS)\n> ");
  d_.line.Pull();
  EXPECT_THROW(Run("d"), platform::PortVanished);
}

// The hex view starts at a fresh line and offset; turned off, the text view
// goes on from a fresh line.
TEST_F(CommandTest, HexViewOnAndOff) {
  Run("h");
  d_.line.incoming = "AB";
  ShowReceived(p_);
  Run("h");
  d_.line.incoming = "AB";
  ShowReceived(p_);
  EXPECT_EQ(d_.screen.Text(), "> \nhex view on\n00000000  41 42 \nhex view off\nAB");
}

// -CMDKEY: another Ctrl key leads the commands; twice, it is sent.
TEST_F(CommandTest, AnotherCommandKey) {
  ParseArgument(p_.options, "-cmdkey=a");
  RunCommand(p_, PlainKey('\x01'));
  EXPECT_EQ(d_.line.sent, "\x01");
  EXPECT_EQ(Run("s"),
            "> \nport /dev/ttyS0, 4800 baud, 8N1, plain mode, dialog, commands after Ctrl-A\n> ");
  EXPECT_EQ(ShownKeyMap(p_.options)[1], "Ctrl-A and a key:");
  EXPECT_EQ(ShownKeyMap(p_.options).back(), "  Ctrl-A  send Ctrl-A to the board");
}

// The status line tells the settings that are not the defaults, as they
// are now.
TEST(StatusLineTest, WithTheSettings) {
  Options o;
  for (const char* word :
       {"-baud=14400", "-format=7E2", "-flow=rtscts", "-dtr=0", "-rts=0", "-hex", "-time", "-echo",
        "-map=cr", "-send=reset.txt", "-expect=OK\r", "-exit-after=9000", "-log=s.log"}) {
    ParseArgument(o, word);
  }
  EXPECT_EQ(StatusLine(o),
            "port /dev/ttyS0, 14400 baud, 7E2, RTS/CTS flow control, plain mode, dialog, log "
            "s.log, DTR off, RTS off, send reset.txt, expect \"OK^M\", exit after 9000 ms, hex "
            "view, timestamps, local echo, CR shown as CR LF");
}

}  // namespace
}  // namespace terminal
