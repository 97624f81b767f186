#pragma once
// The command line of quarbo: every word is upper-cased; the options are
// compared as whole words; any other word is the base name, and a later one
// replaces an earlier one.

#include <string>
#include <string_view>
#include <vector>

namespace assembler {

struct Options {
  std::string BaseName = "tst1";
  bool ListFileEnabled = true;
  bool HexFileEnabled = true;
  bool SymbolListEnabled = true;
  bool IntelFormat = false;
  bool SfrNames = false;        // -SFR: the standard 8051 names predefined
  bool GnuDiagnostics = false;  // -GNU: each error also on standard error
};

// The text of --help, from the option table.
std::string UsageText();

// Applies the words in order. Words are separated by any character up to
// code 32, also inside one argument. A word that is no option names the
// source, with or without ".A51"; any other word that begins with "-" ends
// the run before anything is opened: a ProgramStop with exit code 1 and
// "unknown option -WORD (see --help)".
void ParseCommandLine(Options& options, const std::vector<std::string>& words);

}  // namespace assembler
