#include "terminal/options.h"

#include "common/command_line.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/text_line.h"

namespace terminal {
namespace {

struct OptionWord {
  std::string_view word;
  void (*apply)(Peltix& p);
  // Empty for the speeds after the first, which share its line.
  common::OptionHelp help;
};

constexpr OptionWord kOptions[] = {
    {.word = "-1200",
     .apply = [](Peltix& p) { p.BaudRate = 1200; },
     .help = {.form = "-1200 .. -9600",
              .text = "the line speed: 1200, 2400, 4800 or 9600 baud (default 4800)"}},
    {.word = "-2400", .apply = [](Peltix& p) { p.BaudRate = 2400; }, .help = {}},
    {.word = "-4800", .apply = [](Peltix& p) { p.BaudRate = 4800; }, .help = {}},
    {.word = "-9600", .apply = [](Peltix& p) { p.BaudRate = 9600; }, .help = {}},
    {.word = "-INTEL",
     .apply = [](Peltix& p) { p.IntelFormat = true; },
     .help = {.form = "-INTEL", .text = "the file holds Intel HEX lines and is sent raw"}},
    {.word = "-NODIALOG",
     .apply = [](Peltix& p) { p.NoDialog = true; },
     .help = {.form = "-NODIALOG", .text = "download the file once and end, without the terminal"}},
};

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
     .help = {.form = "-COM1 .. -COM4", .text = "the serial port /dev/ttyS0 to /dev/ttyS3 (default -COM1)"}},
    {.word = "-COM2", .base = 0x2F8, .device = "/dev/ttyS1", .help = {}},
    {.word = "-COM3", .base = 0x3E8, .device = "/dev/ttyS2", .help = {}},
    {.word = "-COM4", .base = 0x2E8, .device = "/dev/ttyS3", .help = {}},
};

// Names any terminal device; the path is taken as typed. The path may also
// follow as the next word.
constexpr std::string_view kDeviceWord = "-DEV";
constexpr std::string_view kDeviceOption = "-DEV=";
constexpr common::OptionHelp kDeviceHelp = {
    .form = "-DEV=path", .text = "any terminal device, such as /dev/ttyUSB0 (also -DEV path)"};

constexpr common::ProgramHelp kHelp = {
    .name = "peltix",
    .synopsis = "[-COM1|-COM2|-COM3|-COM4|-DEV=path] [-1200|-2400|-4800|-9600] [-INTEL] [-NODIALOG] "
                "[file]",
    .summary = "A serial terminal that downloads hex files to a board's monitor.",
};

}  // namespace

std::string UsageText() {
  std::vector<common::OptionHelp> lines;
  for (const ComPort& port : kComPorts) lines.push_back(port.help);
  lines.push_back(kDeviceHelp);
  for (const OptionWord& option : kOptions) lines.push_back(option.help);
  return common::UsageText(kHelp, lines);
}

std::vector<std::string> CommandWords(const std::vector<std::string>& words) {
  return common::JoinOptionValues(words, kDeviceWord);
}

void ParseArgument(Peltix& p, std::string_view word) {
  std::string upper = common::UpperCaseWord(word);
  for (const OptionWord& option : kOptions) {
    if (upper == option.word) {
      option.apply(p);
      return;
    }
  }
  for (const ComPort& port : kComPorts) {
    if (upper == port.word) {
      p.SerialBase = port.base;
      p.SerialDevice.clear();
      return;
    }
  }
  if (upper.starts_with(kDeviceOption) && upper.size() > kDeviceOption.size()) {
    p.SerialDevice = std::string(word.substr(kDeviceOption.size()));
    return;
  }
  if (upper.size() > common::kMaxLineLength) upper.resize(common::kMaxLineLength);
  p.DownloadName = upper;
}

std::string SerialDevicePath(const Peltix& p) {
  if (!p.SerialDevice.empty()) return p.SerialDevice;
  for (const ComPort& port : kComPorts) {
    if (port.base == p.SerialBase) return std::string(port.device);
  }
  // Not reachable from the command line; named so that the error says which.
  return "COM port at " + common::HexWord(p.SerialBase);
}

}  // namespace terminal
