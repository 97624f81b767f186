/*
 * Checks the command line parser against a table of word lists, and the usage text for the options
 * it must show. Each row gives the words and either the expected option values or the exact error
 * message, and one loop runs them all through ParseCommandLine.
 */
#include "disassembler/options.h"

#include <gtest/gtest.h>

namespace disassembler {
namespace {

TEST(ParseCommandLine, WordsAndOptions) {
  struct Case {
    std::vector<std::string> words;
    std::string input;
    std::vector<std::uint16_t> entries;
    // The defaults from here on are what Options holds when no word changes it, so a row spells
    // out fields only up to the last one it needs.
    bool sfr_names = true;
    std::string error = "";
    std::optional<std::uint16_t> origin = std::nullopt;
    std::vector<std::uint16_t> vectors = {};
    std::string control = "";
  } cases[] = {
      {{"prog.bin"}, "PROG.BIN", {}},
      {{"a", "dir/b"}, "DIR/B", {}},  // a later name replaces an earlier one
      {{"./-prog.hex"}, "./-PROG.HEX", {}},
      {{"-e=100", "prog", "-E=0FFFFH", "-e=1", "-e=abch"},
       "PROG",
       {0x0100, 0xFFFF, 0x0001, 0x0ABC}},
      {{"-nosfr", "prog"}, "PROG", {}, false},
      {{"-org=2000", "p"}, "P", {}, true, "", 0x2000},
      {{"-vec=8052", "-VEC=43,4BH", "p"},
       "P",
       {},
       true,
       "",
       std::nullopt,
       {0x002B, 0x0043, 0x004B}},
      {{"-ctl=dir/x.ctl", "p"}, "P", {}, true, "", std::nullopt, {}, "DIR/X.CTL"},
      {{"-NOSFRX", "prog"}, "", {}, true, "wrong option -NOSFRX"},
      {{"-E=12345"}, "", {}, true, "wrong option -E=12345 (-E=addr)"},
      {{"-E=10G"}, "", {}, true, "wrong option -E=10G (-E=addr)"},
      {{"-ORG=X"}, "", {}, true, "wrong option -ORG=X (-ORG=addr)"},
      {{"-VEC=3,"}, "", {}, true, "wrong option -VEC=3, (-VEC=list)"},
      {{"-VEC=,3"}, "", {}, true, "wrong option -VEC=,3 (-VEC=list)"},
      {{"-VEC=8052,X"}, "", {}, true, "wrong option -VEC=8052,X (-VEC=list)"},
      {{"-E=", "prog"}, "", {}, true, "option -E needs an address (see --help)"},
      {{"-E"}, "", {}, true, "option -E needs an address (see --help)"},
      {{"-org"}, "", {}, true, "option -ORG needs an address (see --help)"},
      {{"-VEC="}, "", {}, true, "option -VEC needs 8052 or a list of addresses (see --help)"},
      {{"-CTL"}, "", {}, true, "option -CTL needs a file name (see --help)"},
      {{"-"}, "", {}, true, "wrong option -"},
      {{"-NOSFR=1"}, "", {}, true, "wrong option -NOSFR=1"},
  };
  for (const Case& c : cases) {
    // Fresh for each row, since -E and -VEC append and would carry addresses over from the row
    // before.
    Options o;
    std::string error;
    // Success is expected exactly when the row has no error text; the first word identifies a
    // failing row.
    EXPECT_EQ(ParseCommandLine(o, c.words, error), c.error.empty()) << c.words[0];
    EXPECT_EQ(error, c.error);
    // After an error the options may be half filled, so the values in those rows are not compared.
    if (!c.error.empty()) continue;
    EXPECT_EQ(o.InputName, c.input);
    EXPECT_EQ(o.EntryPoints, c.entries);
    EXPECT_EQ(o.SfrNames, c.sfr_names);
    EXPECT_EQ(o.Origin, c.origin);
    EXPECT_EQ(o.Vectors, c.vectors);
    EXPECT_EQ(o.ControlFile, c.control);
  }
}

TEST(ParseCommandLine, UsageTextNamesEveryOption) {
  const std::string usage = UsageText();
  // The last two are in neither the option table nor the synopsis, so they must come from
  // common::UsageText.
  for (const char* option :
       {"-E=addr", "-ORG=addr", "-VEC=list", "-CTL=file", "-NOSFR", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace disassembler
