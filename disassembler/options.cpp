#include "disassembler/options.h"

#include "common/command_line.h"
#include "common/file_names.h"
#include "common/hex_text.h"

namespace disassembler {
namespace {

struct Option {
  std::string_view word;  // as typed, upper-cased; a word ending in "=" takes a value
  common::OptionHelp help;
  bool (*apply)(Options&, std::string_view value);
};

// An address in hexadecimal digits, with an optional suffix H (so 0FFFFH,
// as the source writes it, is an address too), at most FFFF.
bool ParseAddress(std::string_view text, std::uint16_t& address) {
  if (!text.empty() && text.back() == 'H') text.remove_suffix(1);
  if (text.empty() || text.size() > 8) return false;
  std::uint32_t value = 0;
  for (char c : text) {
    int digit = common::HexDigitValue(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  if (value > 0xFFFF) return false;
  address = static_cast<std::uint16_t>(value);
  return true;
}

constexpr Option kOptions[] = {
    {.word = "-E=",
     .help = {.form = "-E=addr",
              .text = "follow code from addr (hex) too; may be given more than once"},
     .apply =
         [](Options& o, std::string_view value) {
           std::uint16_t address;
           if (!ParseAddress(value, address)) return false;
           o.EntryPoints.push_back(address);
           return true;
         }},
    {.word = "-NOSFR",
     .help = {.form = "-NOSFR",
              .text = "write SFR and bit addresses as numbers, without EQU lines"},
     .apply =
         [](Options& o, std::string_view) {
           o.SfrNames = false;
           return true;
         }},
};

bool ParseOption(Options& options, std::string_view word, std::string& error) {
  for (const Option& o : kOptions) {
    const bool takes_value = o.word.back() == '=';
    if (takes_value ? word.starts_with(o.word) : word == o.word) {
      if (o.apply(options, word.substr(takes_value ? o.word.size() : word.size()))) return true;
      error = "wrong option " + std::string(word) + " (" + std::string(o.help.form) + ")";
      return false;
    }
  }
  error = "wrong option " + std::string(word);
  return false;
}

}  // namespace

bool ParseCommandLine(Options& options, const std::vector<std::string>& words, std::string& error) {
  for (const std::string& typed : words) {
    if (typed.empty()) continue;
    std::string word = common::UpperCaseWord(typed);
    if (word[0] == '-') {
      if (!ParseOption(options, word, error)) return false;
    } else {
      options.InputName = word;
    }
  }
  return true;
}

std::string UsageText() {
  static constexpr common::ProgramHelp kHelp = {
      .name = "qdis",
      .synopsis = "[-E=addr]... [-NOSFR] NAME",
      .summary =
          "Disassembles NAME.BIN (a binary image from 0000), NAME.HEX (plain hex or\n"
          "Intel HEX), or NAME (NAME.HEX, then NAME.BIN), into a source that quarbo\n"
          "assembles back to the same bytes, written to standard output.",
  };
  std::vector<common::OptionHelp> lines;
  for (const Option& option : kOptions) lines.push_back(option.help);
  return common::UsageText(kHelp, lines);
}

}  // namespace disassembler
