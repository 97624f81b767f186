#include "assembler/text.h"

#include <gtest/gtest.h>

namespace assembler {
namespace {

TEST(TextTest, DecimalsAreRightAlignedAndNeverCut) {
  struct Case {
    std::uint32_t number;
    std::size_t width;
    const char* text;
  } cases[] = {
      {0, 0, "0"},         {7, 5, "    7"},     {12345, 5, "12345"},
      {123456, 4, "123456"}, {4294967295u, 0, "4294967295"},
  };
  for (const Case& c : cases) {
    std::string appended = "x";
    AppendDecimal(appended, c.number, c.width);
    EXPECT_EQ(appended, std::string("x") + c.text) << c.number;
    char written[32];
    EXPECT_EQ(std::string(written, WriteDecimal(written, c.number, c.width)), c.text) << c.number;
  }
}

TEST(TextTest, ShownLineHasABlankForItsEndMark) {
  std::string out = "|";
  AppendShownLine(out, "\tNOP\x11");
  EXPECT_EQ(out, "|\tNOP ");
  AppendShownLine(out, "");
  EXPECT_EQ(out, "|\tNOP ") << "no line, nothing shown";
}

}  // namespace
}  // namespace assembler
