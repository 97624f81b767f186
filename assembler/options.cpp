#include "assembler/options.h"

#include "common/command_line.h"
#include "common/file_names.h"
#include "common/program_stop.h"

namespace assembler {
namespace {

struct Option {
  std::string_view word;
  bool Options::*flag;
  bool value;
  common::OptionHelp help;
};

constexpr Option kOptions[] = {
    {.word = "-NOLIST",
     .flag = &Options::ListFileEnabled,
     .value = false,
     .help = {.form = "-NOLIST", .text = "write no listing"}},
    {.word = "-NOHEX",
     .flag = &Options::HexFileEnabled,
     .value = false,
     .help = {.form = "-NOHEX", .text = "write no hex file; an existing one is left alone"}},
    {.word = "-NOSYMTAB",
     .flag = &Options::SymbolListEnabled,
     .value = false,
     .help = {.form = "-NOSYMTAB", .text = "leave the symbol table out of the listing"}},
    {.word = "-INTEL",
     .flag = &Options::IntelFormat,
     .value = true,
     .help = {.form = "-INTEL",
              .text = "write the hex file in Intel HEX instead of the plain format"}},
    {.word = "-SFR",
     .flag = &Options::SfrNames,
     .value = true,
     .help = {.form = "-SFR", .text = "predefine the standard 8051 register and bit names"}},
    {.word = "-GNU",
     .flag = &Options::GnuDiagnostics,
     .value = true,
     .help = {.form = "-GNU",
              .text =
                  "also write each error to standard error as FILE:LINE:COLUMN: error: MESSAGE"}},
};

constexpr common::ProgramHelp kHelp = {
    .name = "quarbo",
    .synopsis = "[-NOLIST] [-NOHEX] [-NOSYMTAB] [-INTEL] [-SFR] [-GNU] name[.A51]",
    .summary = "Assembles name.A51 into the listing name.LST and the hex file name.HEX.",
};

// One word: an option, or the base name.
void ParseArgument(Options& options, std::string_view word) {
  std::string upper = common::UpperCaseWord(word);
  for (const Option& option : kOptions) {
    if (upper == option.word) {
      options.*option.flag = option.value;
      return;
    }
  }
  // Every other word that begins with "-" is a mistake, not a name: a file
  // of such a name is reached as ./-NAME.
  if (upper.starts_with('-')) throw common::ProgramStop(1, common::UnknownOptionMessage(upper));
  options.BaseName = common::WithoutExtension(upper, ".A51");
}

}  // namespace

std::string UsageText() {
  std::vector<common::OptionHelp> lines;
  for (const Option& option : kOptions) lines.push_back(option.help);
  return common::UsageText(kHelp, lines);
}

void ParseCommandLine(Options& options, const std::vector<std::string>& words) {
  for (const std::string& arg : words) {
    std::size_t i = 0;
    while (i < arg.size()) {
      while (i < arg.size() && static_cast<unsigned char>(arg[i]) <= 32) ++i;
      std::size_t start = i;
      while (i < arg.size() && static_cast<unsigned char>(arg[i]) > 32) ++i;
      if (i > start) ParseArgument(options, std::string_view(arg).substr(start, i - start));
    }
  }
}

}  // namespace assembler
