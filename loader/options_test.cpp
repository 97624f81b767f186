#include "loader/options.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/console_doubles.h"
#include "testing/program_stops.h"

namespace loader {
namespace {

struct Settings {
  std::uint16_t port_base = kLpt2Base;
  bool intel = false;
  std::string file;
  std::uint16_t offset = 0;
  std::uint16_t wait = kDefaultWaitCount;
  std::uint16_t size_limit = 0;
  std::string device;
};

Settings Parse(const std::vector<std::string>& words) {
  common::StringConsole console;
  common::ScriptedLineSource input("");
  Options o;
  ParseCommandLine(o, {.console = &console, .input = &input}, words);
  return {o.PortBase,  o.IntelFormat, o.HexFileName, o.LoadOffset,
          o.WaitCount, o.SizeLimit,   o.DevicePath};
}

TEST(ParseArgument, OptionsAndFileNames) {
  struct Case {
    std::vector<std::string> words;
    void (*expect)(Settings&);
  } cases[] = {
      {{}, [](Settings&) {}},
      {{"test.hex"}, [](Settings& s) { s.file = "TEST.HEX"; }},
      {{"a.hex", "b.hex"}, [](Settings& s) { s.file = "B.HEX"; }},
      {{"", "-"}, [](Settings&) {}},
      {{"-intel"}, [](Settings& s) { s.intel = true; }},
      {{"-lpt1"}, [](Settings& s) { s.port_base = kLpt1Base; }},
      {{"-LPT1", "-LPT2"}, [](Settings& s) { s.port_base = kLpt2Base; }},
      {{"-O8000"}, [](Settings& s) { s.offset = 0x8000; }},
      {{"-o12345"}, [](Settings& s) { s.offset = 0x2345; }},
      {{"-O"}, [](Settings& s) { s.offset = 0; }},
      {{"-Oabc"}, [](Settings& s) { s.offset = 0xABC; }},
      {{"-W64"}, [](Settings& s) { s.wait = 100; }},
      {{"-W"}, [](Settings& s) { s.wait = 0; }},
      {{"-WFFFF"}, [](Settings& s) { s.wait = 0xFFFF; }},
      {{"-S7FFF"}, [](Settings& s) { s.size_limit = 0x7FFF; }},
      {{"-s1FFF"}, [](Settings& s) { s.size_limit = 0x1FFF; }},
      {{"-DEV=/tmp/Port.Trace"}, [](Settings& s) { s.device = "/tmp/Port.Trace"; }},
      {{"-dev=trace"}, [](Settings& s) { s.device = "trace"; }},
      {{"-dev", "Port.Trace", "p.hex"},
       [](Settings& s) {
         s.device = "Port.Trace";
         s.file = "P.HEX";
       }},
  };
  for (const Case& c : cases) {
    Settings s = Parse(c.words);
    Settings expected;
    c.expect(expected);
    std::string words;
    for (const std::string& w : c.words) words += "[" + w + "]";
    EXPECT_EQ(s.port_base, expected.port_base) << words;
    EXPECT_EQ(s.intel, expected.intel) << words;
    EXPECT_EQ(s.file, expected.file) << words;
    EXPECT_EQ(s.offset, expected.offset) << words;
    EXPECT_EQ(s.wait, expected.wait) << words;
    EXPECT_EQ(s.size_limit, expected.size_limit) << words;
    EXPECT_EQ(s.device, expected.device) << words;
  }
}

TEST(ParseArgument, WrongOptionsAndNumbersEndTheRun) {
  struct Case {
    std::string word;
    std::string message;
  } cases[] = {
      {"-X", "wrong option -X"},
      {"-intelx", "wrong option -INTELX"},
      {"-LPT3", "wrong option -LPT3"},
      {"-DEV=", "wrong option -DEV="},
      {"-DEV", "wrong option -DEV"},
      {"-S8000", "wrong option -S8000"},
      {"-OG", "illegal hex_number -OG"},
      {"-offset", "illegal hex_number -OFFSET"},
      {"-W1 2", "illegal hex_number -W1 2"},
      {"-SIZE", "illegal hex_number -SIZE"},
  };
  for (const Case& c : cases) {
    common::StringConsole console;
    common::ScriptedLineSource input("");
    Options options;
    const Devices devices = {.console = &console, .input = &input};
    common::ProgramStop stop =
        testing_support::StopOf([&] { ParseArgument(options, devices, c.word); });
    EXPECT_EQ(stop.ExitCode(), 1) << c.word;
    EXPECT_EQ(console.Text(), "\nERROR: " + c.message + "\nenter RETURN\n") << c.word;
  }
}

}  // namespace
}  // namespace loader
