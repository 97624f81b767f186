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
};

class ParseArgumentTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ParseArgumentTest, SetsTheState) {
  const OptionCase& c = GetParam();
  Peltix p;
  for (const std::string& word : CommandWords(c.words)) ParseArgument(p, word);
  EXPECT_EQ(SerialDevicePath(p), c.device);
  EXPECT_EQ(p.BaudRate, c.baud);
  EXPECT_EQ(p.DownloadName, c.name);
  EXPECT_EQ(p.IntelFormat, c.intel);
  EXPECT_EQ(p.NoDialog, c.no_dialog);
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
        OptionCase{.words = {"-COM3", "-1200", "-2400"},
                   .device = "/dev/ttyS2",
                   .baud = 2400,
                   .name = ""},
        OptionCase{.words = {"a.hex", "b.hex"}, .device = "/dev/ttyS0", .baud = 4800, .name = "B.HEX"},
        OptionCase{.words = {"-COM5"}, .device = "/dev/ttyS0", .baud = 4800, .name = "-COM5"},
        OptionCase{.words = {"-intel", "-NoDialog", "-4800"},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = "",
                   .intel = true,
                   .no_dialog = true},
        // A device by its path, kept as typed; a later port word replaces it.
        OptionCase{.words = {"-dev=/dev/ttyUSB0"}, .device = "/dev/ttyUSB0", .baud = 4800, .name = ""},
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
        OptionCase{.words = {"-DEV", "-9600"}, .device = "/dev/ttyS0", .baud = 9600, .name = "-DEV"},
        // Without a path it is no option but a file name like any other.
        OptionCase{.words = {"-dev="}, .device = "/dev/ttyS0", .baud = 4800, .name = "-DEV="},
        OptionCase{.words = {"-9600", "-dev"}, .device = "/dev/ttyS0", .baud = 9600, .name = "-DEV"},
        OptionCase{.words = {std::string(300, 'x')},
                   .device = "/dev/ttyS0",
                   .baud = 4800,
                   .name = std::string(255, 'X')}));

}  // namespace
}  // namespace terminal
