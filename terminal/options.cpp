#include "terminal/options.h"

#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/text_line.h"

namespace terminal {
namespace {

struct OptionWord {
  std::string_view word;
  void (*apply)(Peltix& p);
};

constexpr OptionWord kOptions[] = {
    {.word = "-1200", .apply = [](Peltix& p) { p.BaudRate = 1200; }},
    {.word = "-2400", .apply = [](Peltix& p) { p.BaudRate = 2400; }},
    {.word = "-4800", .apply = [](Peltix& p) { p.BaudRate = 4800; }},
    {.word = "-9600", .apply = [](Peltix& p) { p.BaudRate = 9600; }},
    {.word = "-NODIALOG", .apply = [](Peltix& p) { p.NoDialog = true; }},
    {.word = "-INTEL", .apply = [](Peltix& p) { p.IntelFormat = true; }},
};

// The COM ports: the option that selects each, its controller's address and
// the Linux device that stands for it.
struct ComPort {
  std::string_view word;
  std::uint16_t base;
  std::string_view device;
};

constexpr ComPort kComPorts[] = {
    {.word = "-COM1", .base = 0x3F8, .device = "/dev/ttyS0"},
    {.word = "-COM2", .base = 0x2F8, .device = "/dev/ttyS1"},
    {.word = "-COM3", .base = 0x3E8, .device = "/dev/ttyS2"},
    {.word = "-COM4", .base = 0x2E8, .device = "/dev/ttyS3"},
};

// Names any terminal device; the path is taken as typed.
constexpr std::string_view kDeviceOption = "-DEV=";

}  // namespace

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
