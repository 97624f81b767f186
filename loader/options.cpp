#include "loader/options.h"

#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/file_names.h"
#include "common/plain_record.h"

namespace loader {
namespace {

// Options compared as whole words.
struct WordOption {
  std::string_view word;
  void (*apply)(Options&);
  common::OptionHelp help;
};

constexpr WordOption kWordOptions[] = {
    {.word = "-INTEL",
     .apply = [](Options& o) { o.IntelFormat = true; },
     .help = {.form = "-INTEL", .text = "the file is Intel HEX"}},
    {.word = "-LPT1",
     .apply = [](Options& o) { o.PortBase = kLpt1Base; },
     .help = {.form = "-LPT1", .text = "the port at I/O address 378"}},
    {.word = "-LPT2",
     .apply = [](Options& o) { o.PortBase = kLpt2Base; },
     .help = {.form = "-LPT2", .text = "the port at I/O address 278 (the default)"}},
};

// Options told by their second letter alone, followed by hex digits.
struct NumberOption {
  char letter;
  std::uint16_t Options::*value;
  // The largest value the option takes; above it the option is wrong.
  std::uint16_t largest;
  common::OptionHelp help;
};

constexpr NumberOption kNumberOptions[] = {
    {.letter = 'O',
     .value = &Options::LoadOffset,
     .largest = 0xFFFF,
     .help = {.form = "-Ooffset", .text = "subtract offset (hex) from every record address"}},
    {.letter = 'W',
     .value = &Options::WaitCount,
     .largest = 0xFFFF,
     .help = {.form = "-Wwait",
              .text = "each half of a STROBE pulse: wait (hex) loop iterations (default 14)"}},
    {.letter = 'S',
     .value = &Options::SizeLimit,
     .largest = common::kTopImageAddress,
     .help = {.form = "-Ssize",
              .text = "every transfer sends addresses 0 to size (hex, at most 7FFF)"}},
};

// Names the port device or trace file; the path keeps its case. The path
// may also follow as the next word.
constexpr std::string_view kDeviceWord = "-DEV";
constexpr std::string_view kDeviceOption = "-DEV=";
constexpr common::OptionHelp kDeviceHelp = {
    .form = "-DEV=path",
    .text = "the parallel-port device, or a file for a text trace (also -DEV path)"};

constexpr common::ProgramHelp kHelp = {
    .name = "simload",
    .synopsis = "[-INTEL] [-LPT1|-LPT2] [-Ooffset] [-Wwait] [-Ssize] [-DEV=path] [file]",
    .summary = "Loads a hex file into an EPROM simulator on the parallel port.",
};

[[noreturn]] void WrongOption(const Devices& devices, std::string_view option) {
  common::FatalError(*devices.console, *devices.input, "wrong option " + std::string(option));
}

}  // namespace

std::string UsageText() {
  std::vector<common::OptionHelp> lines;
  for (const WordOption& o : kWordOptions) lines.push_back(o.help);
  for (const NumberOption& o : kNumberOptions) lines.push_back(o.help);
  lines.push_back(kDeviceHelp);
  return common::UsageText(kHelp, lines);
}

void ParseCommandLine(Options& options, const Devices& devices,
                      const std::vector<std::string>& words) {
  for (const std::string& word : common::JoinOptionValues(words, kDeviceWord)) {
    ParseArgument(options, devices, word);
  }
}

void ParseArgument(Options& options, const Devices& devices, std::string_view word) {
  if (word.empty()) return;
  std::string upper = common::UpperCaseWord(word);
  if (upper[0] == '-') {
    ParseOption(options, devices, upper, word);
  } else {
    options.HexFileName = upper;
  }
}

void ParseOption(Options& options, const Devices& devices, std::string_view option,
                 std::string_view typed) {
  if (option == "-") return;
  for (const WordOption& o : kWordOptions) {
    if (option == o.word) {
      o.apply(options);
      return;
    }
  }
  if (option.size() > kDeviceOption.size() &&
      option.substr(0, kDeviceOption.size()) == kDeviceOption) {
    options.DevicePath = std::string(typed.substr(kDeviceOption.size()));
    return;
  }
  for (const NumberOption& o : kNumberOptions) {
    if (option[1] == o.letter) {
      std::uint16_t value = ParseHexNumber(devices, option, 3);
      if (value > o.largest) WrongOption(devices, option);
      options.*o.value = value;
      return;
    }
  }
  WrongOption(devices, option);
}

std::uint16_t ParseHexNumber(const Devices& devices, std::string_view option, std::size_t first) {
  std::size_t cursor = first - 1;
  std::uint16_t value = common::ScanHex(option, cursor);
  if (cursor != option.size()) {
    common::FatalError(*devices.console, *devices.input,
                       "illegal hex_number " + std::string(option));
  }
  return value;
}

}  // namespace loader
