/*
 * Feeds command-line words to CommandWords and ParseArgument as a run of the program would, then
 * compares the resulting Options with what each table row expects. The first table checks one
 * fixed set of settings in full for each row, so a word that disturbs one of them by accident
 * shows up. The second covers options with richer values, where a row brings its own check or the
 * message for a refused value. Each row starts from a fresh Options, so rows do not depend on one
 * another, while the order of words inside a row matters. Two small tests at the end cover the
 * names of the command key and of the COM ports.
 */
#include "terminal/options.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace terminal {
namespace {

// One row of the first table. Fields a row leaves out are still compared, with the values given
// here, so they claim that the words did not touch that setting. Designated initializers must
// follow the order of declaration, which a new field has to respect.
struct OptionCase {
  // The words as the user types them, before CommandWords joins an option to its value.
  std::vector<std::string> words;
  std::string device;
  // Has no default of its own: a row that leaves it out would expect 0, while an untouched Options
  // has 4800.
  int baud;
  std::string name;
  bool intel = false;
  bool no_dialog = false;
  int delay_ms = 0;
  // Repeats kDefaultReplyWait as a plain number, so a change of that constant must be made here
  // too.
  int timeout_ms = 1000;
  std::string log{};
  bool list = false;
  // The whole message, compared exactly; empty means that no word was refused. A row with an error
  // still has its other fields checked, because later words are still taken: "-" then "x.hex"
  // gives both the message and the name X.HEX.
  std::string error{};
};

// Carries nothing but the row; the Options under test is made inside the test body, so no state
// passes from one row to the next.
class ParseArgumentTest : public ::testing::TestWithParam<OptionCase> {};

// Uses EXPECT rather than ASSERT throughout, so a failing row reports each setting that differs
// and not just the first.
TEST_P(ParseArgumentTest, SetsTheState) {
  const OptionCase& c = GetParam();
  Options o;
  // ParseArgument sees one word at a time, so values given as separate words must be joined first:
  // "-DELAY", "020", "prog.hex" arrives as "-DELAY=020" and "prog.hex". With "-DEV", "-9600"
  // nothing is joined: -DEV is refused for want of a path and the speed still becomes 9600.
  for (const std::string& word : CommandWords(c.words)) ParseArgument(o, word);
  // Checked through the path, since two fields decide it: SerialDevice when named, else
  // SerialBase. This also shows which port word wins: "-dev=/dev/ttyUSB0" followed by "-com2" must
  // give /dev/ttyS1, so the COM option has to displace the named device.
  EXPECT_EQ(SerialDevicePath(o), c.device);
  EXPECT_EQ(o.BaudRate, c.baud);
  // The last name given stays, upper-cased and cut to 255 characters: 300 times "x" becomes 255
  // times "X".
  EXPECT_EQ(o.DownloadName, c.name);
  EXPECT_EQ(o.IntelFormat, c.intel);
  EXPECT_EQ(o.NoDialog, c.no_dialog);
  // The value is read as decimal even with a leading zero: "020" gives 20, not the octal 16.
  EXPECT_EQ(o.LineDelay.count(), c.delay_ms);
  // A refused value leaves the wait alone but does not stop later ones: 0 and 60001 are refused,
  // then 2000 is taken, while the message remains that of the 0.
  EXPECT_EQ(o.ReplyWait.count(), c.timeout_ms);
  // Keeps the case as typed, unlike the download name, so "b/Board.txt" must come back unchanged.
  EXPECT_EQ(o.LogName, c.log);
  EXPECT_EQ(o.ListPorts, c.list);
  // The first refusal wins: after "-delay=5001" and "-delay=x" the message is about 5001. A bad
  // value is quoted as typed ("-delay=5001"), whereas a missing one names the option in capitals
  // ("-dev=" is told as -DEV).
  EXPECT_EQ(o.OptionError, c.error);
}

// GoogleTest numbers the rows from 0 in the names of the tests, so a row put in the middle
// renumbers those after it. The first row has no words and pins the defaults that the other rows
// build on.
INSTANTIATE_TEST_SUITE_P(
    Words, ParseArgumentTest,
    ::testing::Values(
        OptionCase{.words = {}, .device = "/dev/ttyS0", .baud = 4800, .name = ""},
        OptionCase{.words = {"-com2", "-9600", "prog.hex"},
                   .device = "/dev/ttyS1",
                   .baud = 9600,
                   .name = "PROG.HEX"},
        OptionCase{.words = {"-COM1", "-COM4"}, .device = "/dev/ttyS3", .baud = 4800, .name = ""},
        OptionCase{
            .words = {"-COM3", "-1200", "-2400"}, .device = "/dev/ttyS2", .baud = 2400, .name = ""},
        OptionCase{
            .words = {"a.hex", "b.hex"}, .device = "/dev/ttyS0", .baud = 4800, .name = "B.HEX"},
        // A word that begins with "-" and is no option cannot be used; a file
        // whose name begins with "-" is named as ./-name.
        OptionCase{.words = {"-COM5", "-nodailog"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .error = "unknown option -COM5 (see --help)"},
        OptionCase{
            .words = {"./-com5.hex"}, .device = "/dev/ttyS0", .baud = 4800, .name = "./-COM5.HEX"},
        OptionCase{.words = {"-", "x.hex"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "X.HEX",
                   .error = "unknown option - (see --help)"},
        OptionCase{.words = {"-intel", "-NoDialog", "-4800"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .intel = true,
                   .no_dialog = true},
        // A device by its path, kept as typed; a later port word replaces it.
        OptionCase{
            .words = {"-dev=/dev/ttyUSB0"}, .device = "/dev/ttyUSB0", .baud = 4800, .name = ""},
        OptionCase{.words = {"-COM2", "-Dev=/dev/ttyACM0"},
                   .device = "/dev/ttyACM0",
                   .baud = 4800,
                   .name = ""},
        OptionCase{.words = {"-dev=/dev/ttyUSB0", "-com2"},
                   .device = "/dev/ttyS1",
                   .baud = 4800,
                   .name = ""},
        // The path may also be the next word, whatever it is.
        OptionCase{.words = {"-dev", "/dev/ttyUSB1", "prog.hex"},
                   .device = "/dev/ttyUSB1",
                   .baud = 4800,
                   .name = "PROG.HEX"},
        // Without a path it cannot be used: the next word is another option,
        // or there is none.
        OptionCase{.words = {"-DEV", "-9600"},
                   .device = "/dev/ttyS0",
                   .baud = 9600,
                   .name = "",
                   .error = "option -DEV needs a device path (see --help)"},
        OptionCase{.words = {"-dev="},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .error = "option -DEV needs a device path (see --help)"},
        OptionCase{.words = {"-9600", "-dev"},
                   .device = "/dev/ttyS0",
                   .baud = 9600,
                   .name = "",
                   .error = "option -DEV needs a device path (see --help)"},
        OptionCase{.words = {std::string(300, 'x')},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = std::string(255, 'X')},
        // The speeds beyond 9600.
        OptionCase{.words = {"-19200"}, .device = "/dev/ttyS0", .baud = 19200, .name = ""},
        OptionCase{.words = {"-38400"}, .device = "/dev/ttyS0", .baud = 38400, .name = ""},
        OptionCase{.words = {"-57600"}, .device = "/dev/ttyS0", .baud = 57600, .name = ""},
        OptionCase{.words = {"-115200", "-9600"}, .device = "/dev/ttyS0", .baud = 9600, .name = ""},
        OptionCase{
            .words = {"-9600", "-115200"}, .device = "/dev/ttyS0", .baud = 115200, .name = ""},
        OptionCase{.words = {"-230400"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .error = "unknown option -230400 (see --help)"},
        // The pause after each line, and the session log (its name as typed),
        // in one word or two; a later word replaces an earlier one.
        OptionCase{.words = {"-delay=0", "-Delay=5000"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .delay_ms = 5000},
        OptionCase{.words = {"-DELAY", "020", "prog.hex"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "PROG.HEX",
                   .delay_ms = 20},
        // The wait for each ACK, in one word or two.
        OptionCase{.words = {"-timeout=1", "-TimeOut=60000"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .timeout_ms = 60000},
        OptionCase{.words = {"-TIMEOUT", "5000", "prog.hex"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "PROG.HEX",
                   .timeout_ms = 5000},
        OptionCase{.words = {"-log=Session.Log", "-LOG", "b/Board.txt"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .log = "b/Board.txt"},
        OptionCase{.words = {"-log=", "-log"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .error = "option -LOG needs a file name (see --help)"},
        OptionCase{.words = {"prog.hex", "-TIMEOUT"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "PROG.HEX",
                   .error = "option -TIMEOUT needs a number of milliseconds (see --help)"},
        OptionCase{
            .words = {"-list"}, .device = "/dev/ttyS0", .baud = 4800, .name = "", .list = true},
        // Delays that cannot be used: the first one is the message.
        OptionCase{
            .words = {"-delay=5001", "-delay=x"},
            .device = "/dev/ttyS0",
            .baud = 4800,
            .name = "",
            .error = "ERROR: -delay=5001: the delay is a number of milliseconds from 0 to 5000"},
        OptionCase{
            .words = {"-DELAY=-1"},
            .device = "/dev/ttyS0",
            .baud = 4800,
            .name = "",
            .error = "ERROR: -DELAY=-1: the delay is a number of milliseconds from 0 to 5000"},
        OptionCase{.words = {"-DELAY=", "-delay=10"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .delay_ms = 10,
                   .error = "option -DELAY needs a number of milliseconds (see --help)"},
        OptionCase{
            .words = {"-DELAY=1e3"},
            .device = "/dev/ttyS0",
            .baud = 4800,
            .name = "",
            .error = "ERROR: -DELAY=1e3: the delay is a number of milliseconds from 0 to 5000"},
        OptionCase{.words = {"-DELAY=99999999999999999999"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .error = "ERROR: -DELAY=99999999999999999999: the delay is a number of "
                            "milliseconds from 0 to 5000"},
        // A timeout of 0 would fail every line; the first unusable value is
        // the message, and the wait stays as it was.
        OptionCase{.words = {"-timeout=0", "-TIMEOUT=60001", "-TIMEOUT=2000"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .timeout_ms = 2000,
                   .error = "ERROR: -timeout=0: the timeout is a number of milliseconds from 1 to "
                            "60000"},
        OptionCase{.words = {"-TIMEOUT=1s"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .error = "ERROR: -TIMEOUT=1s: the timeout is a number of milliseconds from 1 "
                            "to 60000"}));

// The options of the line's format and flow, the views, the modem lines,
// the command key, and the options of scripts: each value that can be used,
// and the message for one that cannot.
struct ValueCase {
  std::vector<std::string> words;
  // Looks at just the settings the row is about; a change to another setting goes unnoticed here.
  // Left empty in rows that expect a message.
  std::function<void(const Options&)> check{};
  // Empty in a row with a check, which thereby also demands that its words were accepted.
  std::string error{};
};

// Separate from ParseArgumentTest because GoogleTest ties a fixture to one parameter type.
class OptionValueTest : public ::testing::TestWithParam<ValueCase> {};

// Compares the message for each row, then runs the row's own check if it has one.
TEST_P(OptionValueTest, SetsTheStateOrNamesWhatIsWanted) {
  const ValueCase& c = GetParam();
  Options o;
  for (const std::string& word : CommandWords(c.words)) ParseArgument(o, word);
  EXPECT_EQ(o.OptionError, c.error);
  // Calling an empty std::function throws std::bad_function_call, so rows without a check must be
  // skipped here.
  if (c.check) c.check(o);
}

using platform::FlowControl;
using platform::Parity;

// Begins with the colon because each row puts "ERROR: " and the word as typed before it. It stands
// above the table since objects of one source file are initialized in the order they are defined.
const std::string kFormatWanted =
    ": the format is data bits 5 to 8, parity N, E, O, M or S, and stop bits 1 or 2, such as 8N1";
// Ctrl-H, Ctrl-I, Ctrl-J and Ctrl-M are the codes 8, 9, 10 and 13: backspace, tab, line feed and
// carriage return, which a terminal cannot tell from those keys. The rows try F and M from the
// list, then a digit and a two-letter value.
const std::string kKeyWanted = ": the command key is a letter but F, D, H, I, J and M";

// Rows pair accepted values with refused neighbours, such as 8N1's variants 9N1, 8X1, 8N3 and
// 8N12, each wrong in a different place. The speed 250000 passes through -BAUD, while in the first
// table -230400 as a bare option is unknown.
INSTANTIATE_TEST_SUITE_P(
    Values, OptionValueTest,
    ::testing::Values(
        ValueCase{.words = {},
                  .check =
                      [](const Options& o) {
                        EXPECT_EQ(o.DataBits, 8);
                        EXPECT_EQ(o.Parity, Parity::kNone);
                        EXPECT_EQ(o.StopBits, 1);
                        EXPECT_EQ(o.Flow, FlowControl::kNone);
                        // For Dtr and Rts, which are optional<bool>, this asks whether they hold a
                        // value, not whether the value is true. An optional holding false would
                        // fail here, so the line proves that both are unset and the port's own
                        // state is kept.
                        EXPECT_FALSE(o.Dtr || o.Rts || o.HexView || o.Timestamps || o.LocalEcho);
                        EXPECT_EQ(o.Map, LineEnds::kAsReceived);
                        EXPECT_EQ(o.CommandKey, kCtrlT);
                        // Zero stands for no limit, which is why "-exit-after=0" is refused in the
                        // last row instead of being taken as a time.
                        EXPECT_EQ(o.ExitAfter.count(), 0);
                      }},
        ValueCase{.words = {"-baud=14400"},
                  .check = [](const Options& o) { EXPECT_EQ(o.BaudRate, 14400); }},
        ValueCase{.words = {"-9600", "-BAUD", "250000"},
                  .check = [](const Options& o) { EXPECT_EQ(o.BaudRate, 250000); }},
        ValueCase{
            .words = {"-baud=0"},
            .error = "ERROR: -baud=0: the speed is a number of bits per second, such as 14400"},
        ValueCase{
            .words = {"-baud=9600x"},
            .error = "ERROR: -baud=9600x: the speed is a number of bits per second, such as 14400"},
        ValueCase{.words = {"-format=7e2"},
                  .check =
                      [](const Options& o) {
                        // "7e2" is read character by character: 7 data bits, even parity in either
                        // case, 2 stop bits.
                        EXPECT_EQ(o.DataBits, 7);
                        EXPECT_EQ(o.Parity, Parity::kEven);
                        EXPECT_EQ(o.StopBits, 2);
                      }},
        ValueCase{.words = {"-FORMAT=5S1", "-format=6M1"},
                  .check =
                      [](const Options& o) {
                        // The second -FORMAT replaces the first: 6 and mark remain, nothing of 5
                        // and space. That 5S1 is itself valid shows in the empty message this row
                        // expects.
                        EXPECT_EQ(o.DataBits, 6);
                        EXPECT_EQ(o.Parity, Parity::kMark);
                      }},
        ValueCase{.words = {"-FORMAT=8O1"},
                  .check = [](const Options& o) { EXPECT_EQ(o.Parity, Parity::kOdd); }},
        ValueCase{.words = {"-format=9N1"}, .error = "ERROR: -format=9N1" + kFormatWanted},
        ValueCase{.words = {"-format=8X1"}, .error = "ERROR: -format=8X1" + kFormatWanted},
        ValueCase{.words = {"-format=8N3"}, .error = "ERROR: -format=8N3" + kFormatWanted},
        ValueCase{.words = {"-format=8N12"}, .error = "ERROR: -format=8N12" + kFormatWanted},
        ValueCase{.words = {"-flow=rtscts"},
                  .check = [](const Options& o) { EXPECT_EQ(o.Flow, FlowControl::kRtsCts); }},
        ValueCase{.words = {"-FLOW", "XonXoff"},
                  .check = [](const Options& o) { EXPECT_EQ(o.Flow, FlowControl::kXonXoff); }},
        ValueCase{.words = {"-flow=hardware"},
                  .error = "ERROR: -flow=hardware: the flow control is NONE, RTSCTS or XONXOFF"},
        ValueCase{.words = {"-dtr=0", "-RTS=1"},
                  .check =
                      [](const Options& o) {
                        // Compared with an optional holding false, so that "off" and "not given"
                        // stay apart; EXPECT_FALSE on the optional would pass just when it is
                        // unset.
                        EXPECT_EQ(o.Dtr, std::optional<bool>(false));
                        EXPECT_EQ(o.Rts, std::optional<bool>(true));
                      }},
        ValueCase{.words = {"-dtr=on"}, .error = "ERROR: -dtr=on: DTR is 0 (off) or 1 (on)"},
        ValueCase{.words = {"-hex", "-Time", "-ECHO", "-map=cr"},
                  .check =
                      [](const Options& o) {
                        EXPECT_TRUE(o.HexView && o.Timestamps && o.LocalEcho);
                        // The value of -MAP names the received line end that is to be shown as CR
                        // LF, so "cr" selects kCrAsCrLf.
                        EXPECT_EQ(o.Map, LineEnds::kCrAsCrLf);
                      }},
        ValueCase{.words = {"-MAP=LF"},
                  .check = [](const Options& o) { EXPECT_EQ(o.Map, LineEnds::kLfAsCrLf); }},
        ValueCase{.words = {"-map=crlf"},
                  .error = "ERROR: -map=crlf: the line end to show as CR LF is LF or CR"},
        ValueCase{.words = {"-cmdkey=a"},
                  .check = [](const Options& o) { EXPECT_EQ(o.CommandKey, 1); }},
        ValueCase{.words = {"-CMDKEY=Z"},
                  .check = [](const Options& o) { EXPECT_EQ(o.CommandKey, 26); }},
        ValueCase{.words = {"-cmdkey=f"}, .error = "ERROR: -cmdkey=f" + kKeyWanted},
        ValueCase{.words = {"-cmdkey=M"}, .error = "ERROR: -cmdkey=M" + kKeyWanted},
        ValueCase{.words = {"-cmdkey=1"}, .error = "ERROR: -cmdkey=1" + kKeyWanted},
        ValueCase{.words = {"-cmdkey=tt"}, .error = "ERROR: -cmdkey=tt" + kKeyWanted},
        // Names and the text to expect are kept as typed.
        ValueCase{.words = {"-send=Reset.Txt", "-expect=OK: 0002 Records", "-exit-after", "5000"},
                  .check =
                      [](const Options& o) {
                        EXPECT_EQ(o.SendName, "Reset.Txt");
                        // The spaces and the colon belong to the value, and its case counts,
                        // because this text is later searched for as it stands in the board's
                        // bytes.
                        EXPECT_EQ(o.ExpectText, "OK: 0002 Records");
                        // Given as two words, so this also covers the joining of "-exit-after"
                        // with "5000". The upper limit in the message, 86400000 ms, is 24 hours.
                        EXPECT_EQ(o.ExitAfter.count(), 5000);
                      }},
        ValueCase{.words = {"-send="}, .error = "option -SEND needs a file name (see --help)"},
        ValueCase{.words = {"-EXPECT"},
                  .error = "option -EXPECT needs the text to wait for (see --help)"},
        ValueCase{.words = {"-exit-after=0"},
                  .error = "ERROR: -exit-after=0: the time is a number of milliseconds from 1 to "
                           "86400000"}));

// Control codes number the letters from 1, so 20 is T and 1 is A, the same value that "-cmdkey=a"
// stores above.
TEST(CommandKeyNameTest, ByItsLetter) {
  EXPECT_EQ(CommandKeyName(kCtrlT), "Ctrl-T");
  EXPECT_EQ(CommandKeyName(1), "Ctrl-A");
}

// The COM number is one higher than the ttyS number, and the range ends at ttyS3.
TEST(ComPortOfTest, TheComOptionOfEachStandardPort) {
  EXPECT_EQ(ComPortOf("/dev/ttyS0"), "-COM1");
  EXPECT_EQ(ComPortOf("/dev/ttyS3"), "-COM4");
  // Empty rather than "-COM5", an option that ParseArgument refuses. The port listing relies on
  // this to show such a device without a note.
  EXPECT_EQ(ComPortOf("/dev/ttyS4"), "");
  EXPECT_EQ(ComPortOf("/dev/ttyUSB0"), "");
}

}  // namespace
}  // namespace terminal
