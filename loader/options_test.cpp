/*
 * Checks the loader's command line by running ParseCommandLine on lists of words and comparing the
 * outcome with what a table row expects. Accepted lines go through Parse, which copies the options
 * into a Settings; refused ones are caught as a ProgramStop and judged by exit code and console
 * text. Rows start from fresh options, so none depends on the one before. A console and a line
 * source are enough, since the parser uses no other device.
 */
#include "loader/options.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/console_doubles.h"
#include "testing/program_stops.h"

namespace loader {
namespace {

// What a command line should come to. The defaults repeat those of Options, so a row states just
// what its words change, and a default changed there must be changed here too. ListPorts has no
// field, which is why the -LIST row expects plain defaults.
struct Settings {
  std::uint16_t port_base = kLpt2Base;
  bool intel = false;
  std::string file;
  std::uint16_t offset = 0;
  std::uint16_t wait = kDefaultWaitCount;
  std::uint16_t size_limit = 0;
  std::string device;
  std::string emulator;
  std::uint32_t rom = kDefaultChip;
  bool save = false;
  bool watch = false;
  bool memory_map = false;
};

// For accepted lines: a refused one leaves by a ProgramStop before anything is returned, and the
// console text is dropped.
Settings Parse(const std::vector<std::string>& words) {
  testing_support::StringConsole console;
  testing_support::ScriptedLineSource input("");
  Options o;
  ParseCommandLine(o, {.console = &console, .input = &input}, words);
  return {.port_base = o.PortBase,
          .intel = o.IntelFormat,
          .file = o.HexFileName,
          .offset = o.LoadOffset,
          .wait = o.WaitCount,
          .size_limit = o.SizeLimit,
          .device = o.DevicePath,
          .emulator = o.EmulatorPath,
          .rom = o.Rom,
          .save = o.SaveInEmulator,
          .watch = o.Watch,
          .memory_map = o.MemoryMap};
}

// File names come out upper-cased, while the values of -DEV and -EMU keep their case because the
// parser cuts them from the typed word. Numbers are hex and their last four digits count: -W64
// gives 100 and -o12345 gives 2345H. A letter without digits gives 0, so -W alone does not mean
// the default of 20.
TEST(ParseArgument, OptionsAndFileNames) {
  struct Case {
    std::vector<std::string> words;
    // Edits a default Settings into the expected one; the lambdas capture nothing, so they convert
    // to this plain pointer.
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
         // The joining of option and value comes first, so Port.Trace is not taken for the hex
         // file.
         s.device = "Port.Trace";
         s.file = "P.HEX";
       }},
      {{"-DEV=-odd"}, [](Settings& s) { s.device = "-odd"; }},
      {{"./-prog.hex"}, [](Settings& s) { s.file = "./-PROG.HEX"; }},
      // The whole words come before the options told by their second letter.
      {{"-emu=/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0", "-save", "-rom=2764"},
       [](Settings& s) {
         s.emulator = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";
         // Accepted just because -emu is there too; CheckCombination refuses -SAVE without it.
         s.save = true;
         s.rom = 2764;
       }},
      {{"-Emu", "/dev/ttyUSB0", "-ROM", "27512", "-watch", "-memmap", "p.hex"},
       [](Settings& s) {
         s.emulator = "/dev/ttyUSB0";
         s.rom = 27512;
         s.watch = true;
         s.memory_map = true;
         s.file = "P.HEX";
       }},
      {{"-rom=2716", "-S7FF"},
       [](Settings& s) {
         s.rom = 2716;
         // A 2716 holds 2048 bytes, so 7FF is its last address: a limit equal to the top passes,
         // and one above it is refused.
         s.size_limit = 0x7FF;
       }},
      {{"-LIST"}, [](Settings&) {}},
  };
  for (const Case& c : cases) {
    Settings s = Parse(c.words);
    Settings expected;
    c.expect(expected);
    std::string words;
    // Brackets show where each word ends, as in [-dev][Port.Trace][p.hex], when a failure is
    // printed.
    for (const std::string& w : c.words) words += "[" + w + "]";
    EXPECT_EQ(s.port_base, expected.port_base) << words;
    EXPECT_EQ(s.intel, expected.intel) << words;
    EXPECT_EQ(s.file, expected.file) << words;
    EXPECT_EQ(s.offset, expected.offset) << words;
    EXPECT_EQ(s.wait, expected.wait) << words;
    EXPECT_EQ(s.size_limit, expected.size_limit) << words;
    EXPECT_EQ(s.device, expected.device) << words;
    EXPECT_EQ(s.emulator, expected.emulator) << words;
    EXPECT_EQ(s.rom, expected.rom) << words;
    EXPECT_EQ(s.save, expected.save) << words;
    EXPECT_EQ(s.watch, expected.watch) << words;
    EXPECT_EQ(s.memory_map, expected.memory_map) << words;
  }
}

// Which message appears depends on how far the parser gets. -SIZE, -SAVEX and -OFFSET match a
// number option by their second letter and then fail on their digits, while -S8000 is good hex but
// above 7FFF, so the option itself is wrong. -DEVICE=x begins with -DEV, but no "=" follows there,
// so it matches nothing.
TEST(ParseArgument, WrongOptionsAndNumbersEndTheRun) {
  // These three repeat the needs texts of kValueOptions, so a new wording there has to be made
  // here as well.
  const std::string dev =
      "option -DEV needs a path: the parallel-port device or a file for a text trace (see --help)";
  const std::string emu =
      "option -EMU needs a path: the serial port of the EPROM emulator (see --help)";
  const std::string rom =
      "option -ROM needs a chip: 2716, 2732, 2764, 27128, 27256 or 27512 (see --help)";
  struct Case {
    // Must not be empty, as the loop names a failing row by its first word.
    std::vector<std::string> words;
    // Without the ERROR heading and the RETURN prompt, which the loop adds.
    std::string message;
  } cases[] = {
      {{"-X"}, "wrong option -X"},
      {{"-intelx"}, "wrong option -INTELX"},
      {{"-LPT3"}, "wrong option -LPT3"},
      {{"-DEVICE=x"}, "wrong option -DEVICE=X"},
      {{"-prog.hex"}, "wrong option -PROG.HEX"},
      {{"-S8000"}, "wrong option -S8000"},
      {{"-OG"}, "illegal hex_number -OG"},
      {{"-offset"}, "illegal hex_number -OFFSET"},
      {{"-W1 2"}, "illegal hex_number -W1 2"},
      {{"-SIZE"}, "illegal hex_number -SIZE"},
      {{"-SAVEX"}, "illegal hex_number -SAVEX"},
      // Options without the value they need, also where the next word is
      // another option.
      {{"-DEV="}, dev},
      {{"-DEV"}, dev},
      {{"-dev", "-intel", "p.hex"}, dev},
      {{"-EMU"}, emu},
      {{"-emu="}, emu},
      {{"-ROM="}, rom},
      {{"-rom", "-save"}, rom},
      {{"-ROM=2800"}, rom},
      {{"-ROM=27C256"}, rom},
      // Options that do not go together.
      {{"-DEV=trace", "-EMU=/dev/ttyUSB0"}, "-DEV= and -EMU= name two ports: give one of them"},
      {{"-SAVE", "p.hex"}, "-SAVE needs the EPROM emulator: -EMU=path"},
      {{"-WATCH"}, "-WATCH needs the name of the hex file"},
      {{"-ROM=2764", "-S2000"}, "-S2000 is beyond the top of the 2764 (1FFF)"},
  };
  for (const Case& c : cases) {
    testing_support::StringConsole console;
    testing_support::ScriptedLineSource input("");
    Options options;
    const Devices devices = {.console = &console, .input = &input};
    common::ProgramStop stop =
        testing_support::StopOf([&] { ParseCommandLine(options, devices, c.words); });
    EXPECT_EQ(stop.ExitCode(), 1) << c.words[0];
    // Compared whole, so a second message or stray output fails the row too.
    EXPECT_EQ(console.Text(), "\nERROR: " + c.message + "\nenter RETURN\n") << c.words[0];
  }
}

TEST(AsksForPortList, TheWordInAnyCase) {
  EXPECT_TRUE(AsksForPortList({"-emu=/dev/ttyUSB0", "-List", "prog.hex"}));
  // The whole word has to match: one lacks the dash, the others go on after -LIST.
  EXPECT_FALSE(AsksForPortList({"list", "-LIST=1", "-LISTS"}));
}

}  // namespace
}  // namespace loader
