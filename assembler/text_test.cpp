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
      {0, 0, "0"},           {7, 5, "    7"},
      {10, 0, "10"},         {42, 4, "  42"},
      {100, 0, "100"},       {9999, 4, "9999"},
      {12345, 5, "12345"},   {1000000, 4, "1000000"},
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
  char written[8] = "|";
  EXPECT_EQ(std::string(written, WriteShownLine(written + 1, "\tNOP\x11")), "|\tNOP ");
  EXPECT_EQ(WriteShownLine(written, ""), written);
}

// Columns as GNU's standard for diagnostics counts them: a TAB runs to the
// next multiple of 8, a UTF-8 character is one column however many bytes it
// has; a line that is no UTF-8 counts its bytes (and still its tab stops).
std::string Euros(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "\xE2\x82\xAC";
  return text;
}

TEST(TextTest, CharacterColumns) {
  struct Case {
    std::string line;
    std::size_t index;
    std::size_t column;
  } cases[] = {
      {"  NOP X\x11", 6, 7},
      {"\tNOP X\x11", 5, 13},
      {"\tNOP X\x11", 0, 1},  // the TAB itself: where it starts
      {"\t\tX\x11", 2, 17},
      {"1234567\tX\x11", 8, 9},    // a TAB in the 8th column is one wide
      {"12345678\tX\x11", 9, 17},  // in the 9th, eight
      {"AB\tX", 3, 9},
      {"'" + std::string(5, 'e') + "'\tX", 8, 9},
      {"'" + Euros(5) + "'\tX", 18, 9},        // five UTF-8 characters before a TAB
      {"\t'" + Euros(1) + "'\tX\x11", 7, 17},  // and one after
      {"\tDB '\xE9',X\x11", 8, 16},            // Latin-1: bytes, and tab stops still
      {"\tDB\t'\xE9'\tX", 8, 25},
      {"X\x11", 0, 1},
      {" DB 'h\xC3\xA9llo',300\x11", 16, 16},    // e acute is two bytes
      {" DB '\xE2\x82\xAC',X\x11", 11, 10},      // the euro sign is three
      {" DB '\xF0\x9F\x98\x80',X\x11", 12, 10},  // an emoji four
      {" DB 'h\xC3\xA9llo'\x11", 6, 7},          // its second byte: its column
      {" DB 'h\xE9llo',300\x11", 15, 16},        // Latin-1 e acute: bytes
      {" DB '\xC3',X\x11", 8, 9},                // a cut UTF-8 character: bytes
      {" DB '\xC0\x80',X\x11", 9, 10},           // an overlong form is no UTF-8
      {"AB", 4, 5},                              // past the end, one each
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharacterColumn(c.line, c.index), c.column) << testing::PrintToString(c.line);
  }
}

}  // namespace
}  // namespace assembler
