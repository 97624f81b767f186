#include "loader/options.h"

#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/plain_record.h"

namespace loader {
namespace {

// Options compared as whole words, before any option told by its second
// letter: -SAVE is no size, -WATCH no wait count.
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
    {.word = "-SAVE",
     .apply = [](Options& o) { o.SaveInEmulator = true; },
     .help = {.form = "-SAVE", .text = "the emulator also keeps the image in its own EEPROM"}},
    {.word = "-WATCH",
     .apply = [](Options& o) { o.Watch = true; },
     .help = {.form = "-WATCH", .text = "send each new build of the file and reset the target"}},
    {.word = "-MEMMAP",
     .apply = [](Options& o) { o.MemoryMap = true; },
     .help = {.form = "-MEMMAP", .text = "show which 128-byte blocks hold data, before sending"}},
    {.word = "-LIST",
     .apply = [](Options& o) { o.ListPorts = true; },
     .help = {.form = "-LIST", .text = "list the serial ports of this machine and end"}},
};

// Options that take a value, after "=" or as the next word; the value keeps
// its case. A missing or unusable value is named with what it needs.
struct ValueOption {
  std::string_view word;   // without the "="
  std::string_view needs;  // what the value is
  // Takes the value; false when it is not one the option takes.
  bool (*apply)(Options&, std::string_view value);
  common::OptionHelp help;
};

constexpr ValueOption kValueOptions[] = {
    {.word = "-DEV",
     .needs = "a path: the parallel-port device or a file for a text trace",
     .apply =
         [](Options& o, std::string_view path) {
           o.DevicePath = std::string(path);
           return true;
         },
     .help = {.form = "-DEV=path",
              .text = "the parallel-port device, or a file for a text trace (also -DEV path)"}},
    {.word = "-EMU",
     .needs = "a path: the serial port of the EPROM emulator",
     .apply =
         [](Options& o, std::string_view path) {
           o.EmulatorPath = std::string(path);
           return true;
         },
     .help = {.form = "-EMU=path", .text = "send to the EPROM emulator on this serial port"}},
    {.word = "-ROM",
     .needs = "a chip: 2716, 2732, 2764, 27128, 27256 or 27512",
     .apply =
         [](Options& o, std::string_view type) {
           for (const Chip& chip : kChips) {
             if (type == std::to_string(chip.type)) {
               o.Rom = chip.type;
               return true;
             }
           }
           return false;
         },
     .help = {.form = "-ROM=chip",
              .text = "the EPROM emulated: 2716 to 27512 (default 27256); its top bounds the "
                      "image"}},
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

constexpr common::ProgramHelp kHelp = {
    .name = "simload",
    .synopsis =
        "[-INTEL] [-LPT1|-LPT2|-DEV=path|-EMU=path] [-ROM=chip] [-SAVE] [-Ooffset] "
        "[-Wwait] [-Ssize] [-WATCH] [-MEMMAP] [file] | -LIST",
    .summary =
        "Loads a hex file into an EPROM simulator on the parallel port, or into an "
        "EPROM emulator on a serial port.",
};

[[noreturn]] void WrongOption(const Devices& devices, std::string_view option) {
  common::FatalError(*devices.console, *devices.input, "wrong option " + std::string(option));
}

[[noreturn]] void Stop(const Devices& devices, const std::string& message) {
  common::FatalError(*devices.console, *devices.input, message);
}

// The options that only go together in one way.
void CheckCombination(const Options& options, const Devices& devices) {
  if (!options.EmulatorPath.empty() && !options.DevicePath.empty()) {
    Stop(devices, "-DEV= and -EMU= name two ports: give one of them");
  }
  if (options.SaveInEmulator && options.EmulatorPath.empty()) {
    Stop(devices, "-SAVE needs the EPROM emulator: -EMU=path");
  }
  if (options.Watch && options.HexFileName.empty()) {
    Stop(devices, "-WATCH needs the name of the hex file");
  }
  const Chip& chip = *ChipOfType(options.Rom);
  if (options.SizeLimit > chip.top) {
    Stop(devices, "-S" + common::HexWord(options.SizeLimit) + " is beyond the top of the " +
                      std::to_string(chip.type) + " (" + common::HexWord(chip.top) + ")");
  }
}

// The hex digits of `option` from the 1-based position `first` to its end,
// of which the last four count; any other character is a fatal error.
std::uint16_t ParseHexNumber(const Devices& devices, std::string_view option, std::size_t first) {
  std::size_t cursor = first - 1;
  std::uint16_t value = common::ScanHex(option, cursor);
  if (cursor != option.size()) {
    // "hex_number": kept as the original writes it.
    common::FatalError(*devices.console, *devices.input,
                       "illegal hex_number " + std::string(option));
  }
  return value;
}

// `option` is the upper-cased word, `typed` the word as it was given.
void ParseOption(Options& options, const Devices& devices, std::string_view option,
                 std::string_view typed) {
  if (option == "-") return;
  for (const WordOption& o : kWordOptions) {
    if (option == o.word) {
      o.apply(options);
      return;
    }
  }
  for (const ValueOption& o : kValueOptions) {
    if (!option.starts_with(o.word)) continue;
    std::string_view rest = option.substr(o.word.size());
    if (!rest.empty() && rest[0] != '=') continue;
    std::string_view value = typed.substr(std::min(typed.size(), o.word.size() + 1));
    if (value.empty() || !o.apply(options, value)) {
      Stop(devices, common::MissingValueMessage(o.word, o.needs));
    }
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

// A word: an option when it begins with "-", else the hex file's name.
void ParseArgument(Options& options, const Devices& devices, std::string_view word) {
  if (word.empty()) return;
  std::string upper = common::UpperCaseWord(word);
  if (upper[0] == '-') {
    ParseOption(options, devices, upper, word);
  } else {
    options.HexFileName = upper;
  }
}

}  // namespace

std::string UsageText() {
  std::vector<common::OptionHelp> lines;
  for (const WordOption& o : kWordOptions) lines.push_back(o.help);
  for (const ValueOption& o : kValueOptions) lines.push_back(o.help);
  for (const NumberOption& o : kNumberOptions) lines.push_back(o.help);
  return common::UsageText(kHelp, lines);
}

bool AsksForPortList(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (common::UpperCaseWord(word) == "-LIST") return true;
  }
  return false;
}

void ParseCommandLine(Options& options, const Devices& devices,
                      const std::vector<std::string>& words) {
  std::vector<std::string> joined = words;
  for (const ValueOption& o : kValueOptions) joined = common::JoinOptionValues(joined, o.word);
  for (const std::string& word : joined) ParseArgument(options, devices, word);
  CheckCombination(options, devices);
}

}  // namespace loader
