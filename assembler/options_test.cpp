#include "assembler/options.h"

#include <gtest/gtest.h>

namespace assembler {
namespace {

// Words are split at any character up to code 32, also inside one argument.
TEST(Options, ArgumentWords) {
  struct Case {
    std::vector<std::string> words;
    std::string base_name;
    bool intel;
  } cases[] = {
      {{"demo\t-intel"}, "DEMO", true},
      {{"-intel\tdemo.a51"}, "DEMO", true},
      {{" demo\x01x "}, "X", false},
      {{"a/b/abcdefghijklmnopqrst"}, "A/B/ABCDEFGHIJKLMNOPQRST", false},
      {{"a.b/c/abcdefghijklmnop.q"}, "A.B/C/ABCDEFGHIJKLMNOP.Q", false},
  };
  for (const Case& c : cases) {
    Options options;
    options.BaseName = "tst1";
    ParseCommandLine(options, c.words);
    EXPECT_EQ(options.BaseName, c.base_name) << testing::PrintToString(c.words);
    EXPECT_EQ(options.IntelFormat, c.intel) << testing::PrintToString(c.words);
  }
}

}  // namespace
}  // namespace assembler
