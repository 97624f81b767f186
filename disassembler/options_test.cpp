#include "disassembler/options.h"

#include <gtest/gtest.h>

namespace disassembler {
namespace {

TEST(ParseCommandLine, WordsAndOptions) {
  struct Case {
    std::vector<std::string> words;
    std::string input;
    std::vector<std::uint16_t> entries;
    bool sfr_names = true;
    std::string error = "";
  } cases[] = {
      {{"prog.bin"}, "PROG.BIN", {}},
      {{"a", "dir/b"}, "DIR/B", {}},  // a later name replaces an earlier one
      {{"-e=100", "prog", "-E=0FFFFH", "-e=1"}, "PROG", {0x0100, 0xFFFF, 0x0001}},
      {{"-nosfr", "prog"}, "PROG", {}, false},
      {{"-NOSFRX", "prog"}, "", {}, true, "wrong option -NOSFRX"},
      {{"-E=", "prog"}, "", {}, true, "wrong option -E= (-E=addr)"},
      {{"-E=12345"}, "", {}, true, "wrong option -E=12345 (-E=addr)"},
      {{"-E=10G"}, "", {}, true, "wrong option -E=10G (-E=addr)"},
      {{"-E"}, "", {}, true, "wrong option -E"},
      {{"-"}, "", {}, true, "wrong option -"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_EQ(ParseCommandLine(o, c.words, error), c.error.empty()) << c.words[0];
    EXPECT_EQ(error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(o.InputName, c.input);
    EXPECT_EQ(o.EntryPoints, c.entries);
    EXPECT_EQ(o.SfrNames, c.sfr_names);
  }
}

TEST(ParseCommandLine, UsageTextNamesEveryOption) {
  const std::string usage = UsageText();
  for (const char* option : {"-E=addr", "-NOSFR", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace disassembler
