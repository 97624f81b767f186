#include "loader/options.h"

#include <string>

#include "common/file_names.h"
#include "common/plain_record.h"

namespace loader {
namespace {

// Options compared as whole words.
struct WordOption {
  std::string_view word;
  void (*apply)(Loader&);
};

constexpr WordOption kWordOptions[] = {
    {.word = "-INTEL", .apply = [](Loader& ld) { ld.IntelFormat = true; }},
    {.word = "-LPT1", .apply = [](Loader& ld) { ld.PortBase = kLpt1Base; }},
    {.word = "-LPT2", .apply = [](Loader& ld) { ld.PortBase = kLpt2Base; }},
};

// Options told by their second letter alone, followed by hex digits.
struct NumberOption {
  char letter;
  std::uint16_t Loader::*value;
  // The largest value the option takes; above it the option is wrong.
  std::uint16_t largest;
};

constexpr NumberOption kNumberOptions[] = {
    {.letter = 'O', .value = &Loader::LoadOffset, .largest = 0xFFFF},
    {.letter = 'W', .value = &Loader::WaitCount, .largest = 0xFFFF},
    {.letter = 'S', .value = &Loader::SizeLimit, .largest = common::kTopImageAddress},
};

// Names the port device or trace file; the path keeps its case.
constexpr std::string_view kDeviceOption = "-DEV=";

[[noreturn]] void WrongOption(Loader& ld, std::string_view option) {
  common::FatalError(*ld.console, *ld.input, "wrong option " + std::string(option));
}

}  // namespace

void ParseArgument(Loader& ld, std::string_view word) {
  if (word.empty()) return;
  std::string upper = common::UpperCaseWord(word);
  if (upper[0] == '-') {
    ParseOption(ld, upper, word);
  } else {
    ld.HexFileName = upper;
  }
}

void ParseOption(Loader& ld, std::string_view option, std::string_view typed) {
  if (option == "-") return;
  for (const WordOption& o : kWordOptions) {
    if (option == o.word) {
      o.apply(ld);
      return;
    }
  }
  if (option.size() > kDeviceOption.size() && option.substr(0, kDeviceOption.size()) == kDeviceOption) {
    ld.DevicePath = std::string(typed.substr(kDeviceOption.size()));
    return;
  }
  for (const NumberOption& o : kNumberOptions) {
    if (option[1] == o.letter) {
      std::uint16_t value = ParseHexNumber(ld, option, 3);
      if (value > o.largest) WrongOption(ld, option);
      ld.*o.value = value;
      return;
    }
  }
  WrongOption(ld, option);
}

std::uint16_t ParseHexNumber(Loader& ld, std::string_view option, std::size_t first) {
  std::size_t cursor = first - 1;
  std::uint16_t value = common::ScanHex(option, cursor);
  if (cursor != option.size()) {
    common::FatalError(*ld.console, *ld.input, "illegal hex_number " + std::string(option));
  }
  return value;
}

}  // namespace loader
