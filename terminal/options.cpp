#include "terminal/options.h"

#include <charconv>

#include "common/command_line.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/text_line.h"
#include "platform/serial_port.h"

namespace terminal {
namespace {

// The COM ports: the option that selects each, its controller's address and
// the Linux device that stands for it.
struct ComPort {
  std::string_view word;
  std::uint16_t base;
  std::string_view device;
  // Empty for the ports after the first, which share its line.
  common::OptionHelp help;
};

constexpr ComPort kComPorts[] = {
    {.word = "-COM1",
     .base = 0x3F8,
     .device = "/dev/ttyS0",
     .help = {.form = "-COM1 .. -COM4",
              .text = "the serial port /dev/ttyS0 to /dev/ttyS3 (default -COM1)"}},
    {.word = "-COM2", .base = 0x2F8, .device = "/dev/ttyS1", .help = {}},
    {.word = "-COM3", .base = 0x3E8, .device = "/dev/ttyS2", .help = {}},
    {.word = "-COM4", .base = 0x2E8, .device = "/dev/ttyS3", .help = {}},
};

// A path option: any path but an empty one, kept as typed.
template <std::string Options::*kPath>
bool SetPath(Options& options, std::string_view path) {
  if (path.empty()) return false;
  options.*kPath = std::string(path);
  return true;
}

// A time option: a number of milliseconds from kLeast to kMost, in decimal
// digits alone.
template <std::chrono::milliseconds Options::*kTime, int kLeast, int kMost>
bool SetMilliseconds(Options& options, std::string_view value) {
  int ms = -1;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ms);
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || ms < kLeast ||
      ms > kMost) {
    return false;
  }
  options.*kTime = std::chrono::milliseconds(ms);
  return true;
}

// The options besides the COM ports, in the order --help lists them. A word
// is an option when it equals `word`; an option that takes a value has a
// `word` that ends with "=", and its value follows in the same word or comes
// as the next word (CommandWords). Values are taken as typed, not
// upper-cased.
struct Option {
  std::string_view word;
  int baud = 0;  // a line speed: the option sets BaudRate to it
  void (*set)(Options& options) = nullptr;
  // Takes a value; false when it cannot be used.
  bool (*take)(Options& options, std::string_view value) = nullptr;
  // What a value must be, for the message about one that cannot be used.
  // Empty where only a missing value cannot be used: the word is then no
  // option but the file name, like any other word.
  std::string_view wanted = {};
  // Empty for the speeds after the first, which share its line.
  common::OptionHelp help = {};
};

constexpr Option kOptions[] = {
    {.word = "-DEV=",
     .take = SetPath<&Options::SerialDevice>,
     .help = {.form = "-DEV=path",
              .text = "any terminal device, such as /dev/ttyUSB0 (also -DEV path)"}},
    {.word = "-1200",
     .baud = 1200,
     .help = {.form = "-1200 .. -115200",
              .text = "the line speed: 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200 baud "
                      "(default 4800)"}},
    {.word = "-2400", .baud = 2400},
    {.word = "-4800", .baud = 4800},
    {.word = "-9600", .baud = 9600},
    {.word = "-19200", .baud = 19200},
    {.word = "-38400", .baud = 38400},
    {.word = "-57600", .baud = 57600},
    {.word = "-115200", .baud = 115200},
    {.word = "-INTEL",
     .set = [](Options& options) { options.IntelFormat = true; },
     .help = {.form = "-INTEL", .text = "the file holds Intel HEX lines and is sent raw"}},
    {.word = "-NODIALOG",
     .set = [](Options& options) { options.NoDialog = true; },
     .help = {.form = "-NODIALOG", .text = "download the file once and end, without the terminal"}},
    {.word = "-DELAY=",
     .take = SetMilliseconds<&Options::LineDelay, 0, 5000>,
     .wanted = "the delay is a number of milliseconds from 0 to 5000",
     .help = {.form = "-DELAY=ms",
              .text = "wait that long after each line of a download (0 to 5000, default 0)"}},
    {.word = "-TIMEOUT=",
     .take = SetMilliseconds<&Options::ReplyWait, 1, 60000>,
     .wanted = "the timeout is a number of milliseconds from 1 to 60000",
     .help = {.form = "-TIMEOUT=ms",
              .text = "wait up to that long for each ACK of a plain download (1 to 60000, "
                      "default 1000)"}},
    {.word = "-LOG=",
     .take = SetPath<&Options::LogName>,
     .help = {.form = "-LOG=file",
              .text = "append every byte received from the board to the file"}},
    {.word = "-LIST",
     .set = [](Options& options) { options.ListPorts = true; },
     .help = {.form = "-LIST", .text = "list the serial ports of this machine and end"}},
};

// Each speed option is written as "-" and its number, and the port has a
// termios code for it.
constexpr bool SpeedWordsAreLineSpeeds() {
  for (const Option& option : kOptions) {
    if (option.baud == 0) continue;
    if (platform::SpeedCodeOf(option.baud) == nullptr || option.word[0] != '-') return false;
    int value = 0;
    for (char c : option.word.substr(1)) value = value * 10 + (c - '0');
    if (value != option.baud) return false;
  }
  return true;
}
static_assert(SpeedWordsAreLineSpeeds());

constexpr common::ProgramHelp kHelp = {
    .name = "peltix",
    .synopsis =
        "[-COM1|-COM2|-COM3|-COM4|-DEV=path] [-1200|-2400|-4800|-9600|-19200|-38400|-57600|"
        "-115200] [-INTEL] [-NODIALOG] [-DELAY=ms] [-TIMEOUT=ms] [-LOG=file] [file] | -LIST",
    .summary = "A serial terminal that downloads hex files to a board's monitor.",
};

}  // namespace

std::string UsageText() {
  std::vector<common::OptionHelp> lines;
  for (const ComPort& port : kComPorts) lines.push_back(port.help);
  for (const Option& option : kOptions) lines.push_back(option.help);
  return common::UsageText(kHelp, lines);
}

std::vector<std::string> CommandWords(const std::vector<std::string>& words) {
  std::vector<std::string> joined = words;
  for (const Option& option : kOptions) {
    if (option.take == nullptr) continue;
    joined = common::JoinOptionValues(joined, option.word.substr(0, option.word.size() - 1));
  }
  return joined;
}

void ParseArgument(Options& options, std::string_view word) {
  std::string upper = common::UpperCaseWord(word);
  for (const ComPort& port : kComPorts) {
    if (upper == port.word) {
      options.SerialBase = port.base;
      options.SerialDevice.clear();
      return;
    }
  }
  for (const Option& option : kOptions) {
    if (option.take == nullptr) {
      if (upper != option.word) continue;
      if (option.baud != 0) {
        options.BaudRate = option.baud;
      } else {
        option.set(options);
      }
      return;
    }
    if (!upper.starts_with(option.word)) continue;
    if (option.take(options, word.substr(option.word.size()))) return;
    if (option.wanted.empty()) break;
    if (options.OptionError.empty()) {
      options.OptionError = "ERROR: " + std::string(word) + ": " + std::string(option.wanted);
    }
    return;
  }
  if (upper.size() > common::kMaxLineLength) upper.resize(common::kMaxLineLength);
  options.DownloadName = upper;
}

std::string SerialDevicePath(const Options& options) {
  if (!options.SerialDevice.empty()) return options.SerialDevice;
  for (const ComPort& port : kComPorts) {
    if (port.base == options.SerialBase) return std::string(port.device);
  }
  // Not reachable from the command line; named so that the error says which.
  return "COM port at " + common::HexWord(options.SerialBase);
}

std::string_view ComPortOf(std::string_view device) {
  for (const ComPort& port : kComPorts) {
    if (port.device == device) return port.word;
  }
  return {};
}

}  // namespace terminal
