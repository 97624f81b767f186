#pragma once
// What every program of the suite does with its command line before its own
// options: --help (also -h) and --version, options that take their value in
// the next word, and the messages of words that are no option.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"

namespace common {

// One line of a program's option list: the option as it is written, and
// what it does. The programs keep these beside each option in their option
// tables; an entry whose form is empty is covered by an earlier line (the
// four speeds of one option line, say).
struct OptionHelp {
  std::string_view form;
  std::string_view text;
};

// What the usage text says about a program besides its options.
struct ProgramHelp {
  std::string_view name;      // as it is called, in lower case
  std::string_view synopsis;  // the words after the name
  std::string_view summary;   // one line: what the program does
};

// "usage: " with the name and synopsis, the summary, then one line per
// option (its form in a column of its own, then its text), --help (also -h)
// and --version last.
std::string UsageText(const ProgramHelp& program, std::span<const OptionHelp> options);

// The program's name, the suite and its version, as one line.
std::string VersionText(std::string_view name);

enum class InfoRequest { kNone, kHelp, kVersion };

// --help (or -h) or --version among the words, in any case; the first one
// counts.
InfoRequest FindInfoRequest(std::span<const std::string> words);

// For words that ask for --help or --version: writes `usage` or the version
// line to `output` (the standard output) and gives true; the program then
// ends with exit code 0, having opened and created nothing. A console that
// cannot be written stops the program as it does for any other text.
bool AnswerInfoRequest(std::span<const std::string> words, std::string_view name,
                       const std::string& usage, Console& output);

// The words with `option` written as a word of its own and its value in the
// next word (-DEV PATH) joined into the one-word form (-DEV=PATH). The option
// is found in any case and keeps its spelling; the value is taken as it is.
// A next word that begins with "-" is another option, not the value (the
// one-word form still takes such a value), and an option without a value
// stays as it is.
std::vector<std::string> JoinOptionValues(std::span<const std::string> words,
                                          std::string_view option);

// The messages of a word that the program cannot take as an option. Each
// names the word as the program shows it and points to the usage text; the
// program shows the message as it shows its other errors and ends, before it
// has opened or created anything.
//
// A word that begins with "-" and is none of the program's options:
//   UnknownOptionMessage("-NOLSIT") is "unknown option -NOLSIT (see --help)".
std::string UnknownOptionMessage(std::string_view word);
// An option that needs a value and has none; `option` is named without a
// trailing "=", `what` says what the value is:
//   MissingValueMessage("-DEV=", "a device path") is
//   "option -DEV needs a device path (see --help)".
std::string MissingValueMessage(std::string_view option, std::string_view what);

}  // namespace common
