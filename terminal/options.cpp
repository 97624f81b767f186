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

// A text option: any text but an empty one, kept as typed (a path, the
// text to expect).
template <std::string Options::*kText>
bool SetText(Options& options, std::string_view text) {
  if (text.empty()) return false;
  options.*kText = std::string(text);
  return true;
}

// A whole number from kLeast to kMost, in decimal digits alone; false for
// anything else.
bool ParseNumber(std::string_view value, long long least, long long most, long long& number) {
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  return !value.empty() && error == std::errc() && end == value.data() + value.size() &&
         number >= least && number <= most;
}

// A time option: a number of milliseconds from kLeast to kMost.
template <std::chrono::milliseconds Options::*kTime, long long kLeast, long long kMost>
bool SetMilliseconds(Options& options, std::string_view value) {
  long long ms = 0;
  if (!ParseNumber(value, kLeast, kMost, ms)) return false;
  options.*kTime = std::chrono::milliseconds(ms);
  return true;
}

bool SetBaud(Options& options, std::string_view value) {
  long long baud = 0;
  if (!ParseNumber(value, 1, 100000000, baud)) return false;
  options.BaudRate = static_cast<int>(baud);
  return true;
}

// Data bits, parity and stop bits: "8N1", "7e2".
bool SetFormat(Options& options, std::string_view value) {
  if (value.size() != 3 || value[0] < '5' || value[0] > '8' || (value[2] != '1' && value[2] != '2'))
    return false;
  std::size_t parity = platform::kParityLetters.find(common::UpperCaseWord(value.substr(1, 1))[0]);
  if (parity == std::string_view::npos) return false;
  options.DataBits = value[0] - '0';
  options.Parity = static_cast<platform::Parity>(parity);
  options.StopBits = value[2] - '0';
  return true;
}

bool SetFlow(Options& options, std::string_view value) {
  std::string upper = common::UpperCaseWord(value);
  for (platform::FlowControl flow : {platform::FlowControl::kNone, platform::FlowControl::kRtsCts,
                                     platform::FlowControl::kXonXoff}) {
    if (upper == platform::FlowName(flow)) {
      options.Flow = flow;
      return true;
    }
  }
  return false;
}

// A modem line: 0 drops it, 1 raises it.
template <std::optional<bool> Options::*kLine>
bool SetModemLine(Options& options, std::string_view value) {
  if (value != "0" && value != "1") return false;
  options.*kLine = value == "1";
  return true;
}

bool SetMap(Options& options, std::string_view value) {
  std::string upper = common::UpperCaseWord(value);
  if (upper == "LF") {
    options.Map = LineEnds::kLfAsCrLf;
  } else if (upper == "CR") {
    options.Map = LineEnds::kCrAsCrLf;
  } else {
    return false;
  }
  return true;
}

// A Ctrl key by its letter; the keys that are keys of their own (Ctrl-F,
// Ctrl-D, and the Backspace, Tab, line feed and Enter that terminals send
// for Ctrl-H, I, J and M) cannot lead the commands.
bool SetCommandKey(Options& options, std::string_view value) {
  if (value.size() != 1) return false;
  char letter = common::UpperCaseWord(value)[0];
  if (letter < 'A' || letter > 'Z' ||
      std::string_view("FDHIJM").find(letter) != std::string_view::npos)
    return false;
  options.CommandKey = static_cast<std::uint8_t>(letter - 'A' + 1);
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
  // What the option needs, for the message about a value that is missing,
  // and what a value must be, for one that cannot be used (none for a text,
  // which any text but an empty one is).
  std::string_view needs = {};
  std::string_view wanted = {};
  // Empty for the speeds after the first, which share its line.
  common::OptionHelp help = {};
};

constexpr Option kOptions[] = {
    {.word = "-DEV=",
     .take = SetText<&Options::SerialDevice>,
     .needs = "a device path",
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
    {.word = "-BAUD=",
     .take = SetBaud,
     .needs = "a speed in bits per second",
     .wanted = "the speed is a number of bits per second, such as 14400",
     .help = {.form = "-BAUD=n",
              .text = "any line speed the device takes, such as 14400 or 250000"}},
    {.word = "-FORMAT=",
     .take = SetFormat,
     .needs = "a format such as 8N1",
     .wanted = "the format is data bits 5 to 8, parity N, E, O, M or S, and stop bits 1 or 2, "
               "such as 8N1",
     .help = {.form = "-FORMAT=8N1",
              .text = "data bits 5 to 8, parity N, E, O, M or S, stop bits 1 or 2 (default 8N1)"}},
    {.word = "-FLOW=",
     .take = SetFlow,
     .needs = "NONE, RTSCTS or XONXOFF",
     .wanted = "the flow control is NONE, RTSCTS or XONXOFF",
     .help = {.form = "-FLOW=mode",
              .text = "flow control: NONE, RTSCTS or XONXOFF (default NONE)"}},
    {.word = "-DTR=",
     .take = SetModemLine<&Options::Dtr>,
     .needs = "0 or 1",
     .wanted = "DTR is 0 (off) or 1 (on)",
     .help = {.form = "-DTR=0|1", .text = "drop (0) or raise (1) DTR once the port is open"}},
    {.word = "-RTS=",
     .take = SetModemLine<&Options::Rts>,
     .needs = "0 or 1",
     .wanted = "RTS is 0 (off) or 1 (on)",
     .help = {.form = "-RTS=0|1", .text = "drop (0) or raise (1) RTS once the port is open"}},
    {.word = "-INTEL",
     .set = [](Options& options) { options.IntelFormat = true; },
     .help = {.form = "-INTEL", .text = "the file holds Intel HEX lines and is sent raw"}},
    {.word = "-NODIALOG",
     .set = [](Options& options) { options.NoDialog = true; },
     .help = {.form = "-NODIALOG", .text = "download the file once and end, without the terminal"}},
    {.word = "-DELAY=",
     .take = SetMilliseconds<&Options::LineDelay, 0, 5000>,
     .needs = "a number of milliseconds",
     .wanted = "the delay is a number of milliseconds from 0 to 5000",
     .help = {.form = "-DELAY=ms",
              .text = "wait that long after each line of a download (0 to 5000, default 0)"}},
    {.word = "-TIMEOUT=",
     .take = SetMilliseconds<&Options::ReplyWait, 1, 60000>,
     .needs = "a number of milliseconds",
     .wanted = "the timeout is a number of milliseconds from 1 to 60000",
     .help = {.form = "-TIMEOUT=ms",
              .text = "wait up to that long for each ACK of a plain download (1 to 60000, "
                      "default 1000)"}},
    {.word = "-LOG=",
     .take = SetText<&Options::LogName>,
     .needs = "a file name",
     .help = {.form = "-LOG=file",
              .text = "append every byte received from the board to the file"}},
    {.word = "-SEND=",
     .take = SetText<&Options::SendName>,
     .needs = "a file name",
     .help = {.form = "-SEND=file", .text = "send the file as it is once the port is open"}},
    {.word = "-EXPECT=",
     .take = SetText<&Options::ExpectText>,
     .needs = "the text to wait for",
     .help = {.form = "-EXPECT=text",
              .text = "end with exit code 0 once the board has sent the text"}},
    {.word = "-EXIT-AFTER=",
     .take = SetMilliseconds<&Options::ExitAfter, 1, 86400000>,
     .needs = "a number of milliseconds",
     .wanted = "the time is a number of milliseconds from 1 to 86400000",
     .help = {.form = "-EXIT-AFTER=ms",
              .text =
                  "end that long after the port was opened (exit code 4 when -EXPECT's text has "
                  "not come)"}},
    {.word = "-HEX",
     .set = [](Options& options) { options.HexView = true; },
     .help = {.form = "-HEX", .text = "show the bytes received in hex, 16 to a line"}},
    {.word = "-TIME",
     .set = [](Options& options) { options.Timestamps = true; },
     .help = {.form = "-TIME",
              .text = "the time of day before each line received (also in the log)"}},
    {.word = "-ECHO",
     .set = [](Options& options) { options.LocalEcho = true; },
     .help = {.form = "-ECHO", .text = "show the keys sent (local echo)"}},
    {.word = "-MAP=",
     .take = SetMap,
     .needs = "LF or CR",
     .wanted = "the line end to show as CR LF is LF or CR",
     .help = {.form = "-MAP=LF|CR", .text = "show each LF, or each CR, received as CR LF"}},
    {.word = "-CMDKEY=",
     .take = SetCommandKey,
     .needs = "a letter",
     .wanted = "the command key is a letter but F, D, H, I, J and M",
     .help = {.form = "-CMDKEY=X", .text = "Ctrl-X leads the commands instead of Ctrl-T"}},
    {.word = "-LIST",
     .set = [](Options& options) { options.ListPorts = true; },
     .help = {.form = "-LIST", .text = "list the serial ports of this machine and end"}},
};

// Each speed option is written as "-" and its number, and the port has a
// termios code for it.
constexpr bool SpeedWordsAreLineSpeeds() {
  for (const Option& option : kOptions) {
    if (option.baud == 0) continue;
    if (!platform::HasSpeedCode(option.baud) || option.word[0] != '-') return false;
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
        "-115200|-BAUD=n] [-FORMAT=8N1] [-FLOW=mode] [-DTR=0|1] [-RTS=0|1] [-INTEL] [-NODIALOG] "
        "[-DELAY=ms] [-TIMEOUT=ms] [-LOG=file] [-SEND=file] [-EXPECT=text] [-EXIT-AFTER=ms] "
        "[-HEX] [-TIME] [-ECHO] [-MAP=LF|CR] [-CMDKEY=X] [file] | -LIST",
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
  auto unusable = [&](std::string message) {
    if (options.OptionError.empty()) options.OptionError = std::move(message);
  };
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
    // The word alone, without its value (none came after it).
    bool bare = upper == option.word.substr(0, option.word.size() - 1);
    if (!bare && !upper.starts_with(option.word)) continue;
    std::string_view value = bare ? std::string_view() : word.substr(option.word.size());
    if (value.empty()) {
      unusable(common::MissingValueMessage(option.word, option.needs));
    } else if (!option.take(options, value)) {
      unusable("ERROR: " + std::string(word) + ": " + std::string(option.wanted));
    }
    return;
  }
  // A file whose name begins with "-" is named as ./-name.
  if (upper.starts_with('-')) {
    unusable(common::UnknownOptionMessage(upper));
    return;
  }
  if (upper.size() > common::kMaxLineLength) upper.resize(common::kMaxLineLength);
  options.DownloadName = upper;
}

std::string CommandKeyName(std::uint8_t key) {
  return "Ctrl-" + std::string(1, static_cast<char>('A' + key - 1));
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
