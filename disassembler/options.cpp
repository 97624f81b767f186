/*
 * Turns the words of qdis's command line into Options, with one table, kOptions, behind both the
 * parsing and the usage text. ParseCommandLine upper-cases each word and hands those that begin
 * with "-" to ParseOption, which finds the matching row and runs its apply function on the text
 * after "=". Parsing stops at the first bad word, and whatever earlier words set stays set.
 * UsageText prints the help of the same rows, so a new row is parsed and documented at once.
 */
#include "disassembler/options.h"

#include "common/command_line.h"
#include "common/file_names.h"

namespace disassembler {
namespace {

struct Option {
  std::string_view word;  // as typed, upper-cased; a word ending in "=" takes a value
  common::OptionHelp help;
  std::string_view needs;  // what the value is, for the message when it is missing
  // False rejects the value, and ParseOption then words the message from help.form; for a word
  // without "=" the value is empty and the result is ignored.
  bool (*apply)(Options&, std::string_view value);
};

// The 8052's timer 2 vector, which -VEC=8052 adds to the five of the 8051.
constexpr std::uint16_t k8052Vector = 0x002B;

// Cuts the list at its commas from left to right: "8052,43" appends 002B, then 0043. Items before
// a bad one are already appended when it returns false.
bool ApplyVectors(Options& o, std::string_view value) {
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    const std::string_view item = value.substr(0, comma);
    std::uint16_t address;
    // Tested before ParseAddress, which reads hex and would take 8052 as an address.
    if (item == "8052") {
      o.Vectors.push_back(k8052Vector);
    } else if (ParseAddress(item, address)) {
      o.Vectors.push_back(address);
    } else {
      return false;
    }
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
    // Without this check the loop would end on the empty rest and accept "3,".
    if (value.empty()) return false;  // a comma with nothing after it
  }
  return true;
}

constexpr Option kOptions[] = {
    {.word = "-E=",
     .help = {.form = "-E=addr",
              .text = "follow code from addr (hex) too; may be given more than once"},
     .needs = "an address",
     .apply =
         [](Options& o, std::string_view value) {
           std::uint16_t address;
           if (!ParseAddress(value, address)) return false;
           o.EntryPoints.push_back(address);
           return true;
         }},
    {.word = "-ORG=",
     .help = {.form = "-ORG=addr",
              .text = "the reset and the interrupt vectors from addr; a BIN is loaded there"},
     .needs = "an address",
     .apply =
         [](Options& o, std::string_view value) {
           std::uint16_t address;
           if (!ParseAddress(value, address)) return false;
           // A later -ORG replaces an earlier one, while -E and -VEC add to their lists.
           o.Origin = address;
           return true;
         }},
    {.word = "-VEC=",
     .help = {.form = "-VEC=list",
              .text = "more interrupt vectors: 8052 (002B) or addresses, by commas"},
     .needs = "8052 or a list of addresses",
     .apply = ApplyVectors},
    {.word = "-CTL=",
     .help = {.form = "-CTL=file", .text = "the control file (else NAME.CTL, when there)"},
     .needs = "a file name",
     .apply =
         [](Options& o, std::string_view value) {
           o.ControlFile = value;
           return true;
         }},
    {.word = "-NOSFR",
     .help = {.form = "-NOSFR",
              .text = "write SFR and bit addresses as numbers, without EQU lines"},
     .needs = "",
     .apply =
         [](Options& o, std::string_view) {
           o.SfrNames = false;
           return true;
         }},
};

bool ParseOption(Options& options, std::string_view word, std::string& error) {
  for (const Option& o : kOptions) {
    const bool takes_value = o.word.back() == '=';
    if (!takes_value) {
      // The whole word must match, so -NOSFRX and -NOSFR=1 match no row and end as wrong options.
      if (word != o.word) continue;
      o.apply(options, {});
      return true;
    }
    // The option's word without "=", or with nothing after it, lacks its value.
    const std::string_view name = o.word.substr(0, o.word.size() - 1);
    if (word == name || word == o.word) {
      error = common::MissingValueMessage(o.word, o.needs);
      return false;
    }
    // The bare "-E=" was refused above, so a word that passes here hands apply at least one
    // character: "-E=100" gives "100".
    if (!word.starts_with(o.word)) continue;
    if (o.apply(options, word.substr(o.word.size()))) return true;
    error = "wrong option " + std::string(word) + " (" + std::string(o.help.form) + ")";
    return false;
  }
  error = "wrong option " + std::string(word);
  return false;
}

}  // namespace

bool ParseCommandLine(Options& options, const std::vector<std::string>& words, std::string& error) {
  for (const std::string& typed : words) {
    // An empty word would otherwise count as a name and replace the input name already read.
    if (typed.empty()) continue;
    std::string word = common::UpperCaseWord(typed);
    if (word[0] == '-') {
      if (!ParseOption(options, word, error)) return false;
    } else {
      options.InputName = word;
    }
  }
  // A missing input name is no error here; InputName just keeps the value it had.
  return true;
}

std::string UsageText() {
  static constexpr common::ProgramHelp kHelp = {
      .name = "qdis",
      .synopsis = "[-E=addr]... [-ORG=addr] [-VEC=list] [-CTL=file] [-NOSFR] NAME",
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
