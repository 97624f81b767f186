#include "assembler/scanner.h"

#include <gtest/gtest.h>

#include <string>

namespace assembler {
namespace {

// The scanner on its own: a line and nothing else of the assembler.
class ScannerTest : public testing::Test {
 protected:
  void Load(std::string_view text) { LoadSourceLine(s, text); }

  Scanner s;
};

// Every byte value in its classes: ASCII letters, digits, the underscore as
// a name character only, space and TAB as blanks; no other byte (the end
// mark, a byte of a UTF-8 or 8-bit letter) is in any.
TEST(CharacterClasses, EveryByte) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    const bool digit = b >= '0' && b <= '9';
    EXPECT_EQ(IsLetter(c), letter) << b;
    EXPECT_EQ(IsDigit(c), digit) << b;
    EXPECT_EQ(IsNameChar(c), letter || digit || b == '_') << b;
    EXPECT_EQ(IsBlank(c), b == ' ' || b == '\t') << b;
  }
}

TEST_F(ScannerTest, IdentifiersStartWithALetterAndNeedNoBlankSkipping) {
  Load("  LABEL rest");
  EXPECT_FALSE(ReadIdentifier(s));
  EXPECT_EQ(s.Cursor, 0u);
  EXPECT_TRUE(SkipReadIdentifier(s));
  EXPECT_EQ(s.TokenText, "LABEL");
  EXPECT_EQ(s.Cursor, 7u);
  Load("a_1b9+");
  EXPECT_TRUE(ReadIdentifier(s));
  EXPECT_EQ(s.TokenText, "a_1b9");
  Load("_x");
  EXPECT_FALSE(ReadIdentifier(s));
  // A name longer than the token keeps its first 100 characters; the scan
  // moves over all of it.
  Load(std::string(99, 'A') + "BCD+");
  EXPECT_TRUE(ReadIdentifier(s));
  EXPECT_EQ(s.TokenText, std::string(99, 'A') + "B");
  EXPECT_EQ(s.Cursor, 102u);
}

TEST_F(ScannerTest, NumbersInThreeBases) {
  struct Case {
    const char* text;
    bool ok;
    std::uint16_t value;
  } cases[] = {
      {"0FFH", true, 255}, {"1010B", true, 10}, {"123", true, 123},        {"65535", true, 65535},
      {"65536", true, 0},  {"0H", true, 0},     {"0B", true, 0},           {"0BH", true, 11},
      {"0FFh", false, 0},  {"1012B", false, 0}, {"7A", false, 0},          {"FFH", false, 0},
      {"1_000", false, 0}, {"12AB", false, 0},  {"0FFFFFH", true, 0xFFFF},
  };
  for (const Case& c : cases) {
    Load(c.text);
    std::uint16_t v = 1234;
    EXPECT_EQ(ReadNumber(s, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
      EXPECT_EQ(s.Cursor, std::string_view(c.text).size()) << c.text;
    } else {
      EXPECT_EQ(s.Cursor, 0u) << c.text << ": the cursor goes back";
    }
  }
}

TEST_F(ScannerTest, MatchWordComparesOnlyTheWord) {
  Load("ABC");
  EXPECT_TRUE(MatchWord(s, "AB"));
  EXPECT_EQ(s.Cursor, 2u);
  Load("AB");
  EXPECT_FALSE(MatchWord(s, "ABC")) << "the end mark ends the comparison";
  EXPECT_EQ(s.Cursor, 0u);
  Load("dptr");
  EXPECT_FALSE(MatchWord(s, "DPTR"));
}

TEST_F(ScannerTest, SkipMatchCharKeepsBlanksSkipped) {
  Load("   X");
  EXPECT_FALSE(SkipMatchChar(s, ','));
  EXPECT_EQ(CurrentChar(s), 'X');
  Load(" ,");
  EXPECT_TRUE(SkipMatchChar(s, ','));
  EXPECT_EQ(CurrentChar(s), kLineSentinel);
}

TEST_F(ScannerTest, StringLiterals) {
  Load("'ABC'");
  EXPECT_EQ(ReadStringLiteral(s), StringLiteral::kWhole);
  EXPECT_EQ(s.TokenText, "ABC");
  Load("''");
  EXPECT_EQ(ReadStringLiteral(s), StringLiteral::kWhole);
  EXPECT_EQ(s.TokenText, "");
  Load("'ABC");
  EXPECT_EQ(ReadStringLiteral(s), StringLiteral::kFaulty) << "it runs to the end of the line";
  EXPECT_EQ(s.TokenText, "ABC");
  Load("X");
  EXPECT_EQ(ReadStringLiteral(s), StringLiteral::kNone);
}

TEST_F(ScannerTest, OverlongStringLiteralKeeps100CharactersAndIsFaulty) {
  std::string text = "'" + std::string(120, 'x') + "' rest";
  Load(text);
  EXPECT_EQ(ReadStringLiteral(s), StringLiteral::kFaulty);
  EXPECT_EQ(s.TokenText, std::string(100, 'x'));
  EXPECT_EQ(s.Cursor, 122u) << "after the closing quote";
}

TEST_F(ScannerTest, NoScanReadsPastTheEndMark) {
  Load("R");
  EXPECT_EQ(CurrentChar(s, 1), kLineSentinel);
  EXPECT_EQ(CurrentChar(s, 1000), kLineSentinel);
  s.Cursor = 5000;
  EXPECT_EQ(CurrentChar(s), kLineSentinel);
}

TEST_F(ScannerTest, LongLinesAreCutAndFlagged) {
  Load(std::string(255, 'A'));
  EXPECT_FALSE(s.LineCut);
  EXPECT_EQ(s.LineLength, 256u);
  Load(std::string(300, 'A'));
  EXPECT_TRUE(s.LineCut);
  EXPECT_EQ(s.LineLength, 256u);
  EXPECT_EQ(s.SourceLine[255], kLineSentinel);
}

}  // namespace
}  // namespace assembler
