#include "terminal/options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace terminal {
namespace {

struct OptionCase {
  std::vector<std::string> words;
  std::string device;
  int baud;
  std::string name;
  bool intel = false;
  bool no_dialog = false;
  int delay_ms = 0;
  int timeout_ms = 1000;
  std::string log{};
  bool list = false;
  std::string error{};
};

class ParseArgumentTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ParseArgumentTest, SetsTheState) {
  const OptionCase& c = GetParam();
  Options o;
  for (const std::string& word : CommandWords(c.words)) ParseArgument(o, word);
  EXPECT_EQ(SerialDevicePath(o), c.device);
  EXPECT_EQ(o.BaudRate, c.baud);
  EXPECT_EQ(o.DownloadName, c.name);
  EXPECT_EQ(o.IntelFormat, c.intel);
  EXPECT_EQ(o.NoDialog, c.no_dialog);
  EXPECT_EQ(o.LineDelay.count(), c.delay_ms);
  EXPECT_EQ(o.ReplyWait.count(), c.timeout_ms);
  EXPECT_EQ(o.LogName, c.log);
  EXPECT_EQ(o.ListPorts, c.list);
  EXPECT_EQ(o.OptionError, c.error);
}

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
        OptionCase{.words = {"-COM5"}, .device = "/dev/ttyS0", .baud = 4800, .name = "-COM5"},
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
        OptionCase{
            .words = {"-DEV", "-9600"}, .device = "/dev/ttyS0", .baud = 9600, .name = "-DEV"},
        // Without a path it is no option but a file name like any other.
        OptionCase{.words = {"-dev="}, .device = "/dev/ttyS0", .baud = 4800, .name = "-DEV="},
        OptionCase{
            .words = {"-9600", "-dev"}, .device = "/dev/ttyS0", .baud = 9600, .name = "-DEV"},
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
        OptionCase{.words = {"-230400"}, .device = "/dev/ttyS0", .baud = 4800, .name = "-230400"},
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
        OptionCase{
            .words = {"-log=", "-log"}, .device = "/dev/ttyS0", .baud = 4800, .name = "-LOG"},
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
                   .error = "ERROR: -DELAY=: the delay is a number of milliseconds from 0 to 5000"},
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

TEST(ComPortOfTest, TheComOptionOfEachStandardPort) {
  EXPECT_EQ(ComPortOf("/dev/ttyS0"), "-COM1");
  EXPECT_EQ(ComPortOf("/dev/ttyS3"), "-COM4");
  EXPECT_EQ(ComPortOf("/dev/ttyS4"), "");
  EXPECT_EQ(ComPortOf("/dev/ttyUSB0"), "");
}

}  // namespace
}  // namespace terminal
