#include "assembler/scanner.h"

#include "testing/assembler_fixture.h"

namespace assembler {
namespace {

using ScannerTest = AssemblerTest;

TEST_F(ScannerTest, IdentifiersStartWithALetterAndNeedNoBlankSkipping) {
  Load("  LABEL rest");
  EXPECT_FALSE(ReadIdentifier(as));
  EXPECT_EQ(as.Cursor, 0u);
  EXPECT_TRUE(SkipReadIdentifier(as));
  EXPECT_EQ(as.TokenText, "LABEL");
  EXPECT_EQ(as.Cursor, 7u);
  Load("a_1b9+");
  EXPECT_TRUE(ReadIdentifier(as));
  EXPECT_EQ(as.TokenText, "a_1b9");
  Load("_x");
  EXPECT_FALSE(ReadIdentifier(as));
}

TEST_F(ScannerTest, NumbersInThreeBases) {
  struct Case {
    const char* text;
    bool ok;
    std::uint16_t value;
  } cases[] = {
      {"0FFH", true, 255}, {"1010B", true, 10}, {"123", true, 123},
      {"65535", true, 65535}, {"65536", true, 0}, {"0H", true, 0},
      {"0B", true, 0},     {"0BH", true, 11},   {"0FFh", false, 0},
      {"1012B", false, 0}, {"7A", false, 0},    {"FFH", false, 0},
      {"1_000", false, 0}, {"12AB", false, 0},  {"0FFFFFH", true, 0xFFFF},
  };
  for (const Case& c : cases) {
    Load(c.text);
    std::uint16_t v = 1234;
    EXPECT_EQ(ReadNumber(as, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
      EXPECT_EQ(as.Cursor, std::string_view(c.text).size()) << c.text;
    } else {
      EXPECT_EQ(as.Cursor, 0u) << c.text << ": the cursor goes back";
    }
  }
}

TEST_F(ScannerTest, MatchWordComparesOnlyTheWord) {
  Load("ABC");
  EXPECT_TRUE(MatchWord(as, "AB"));
  EXPECT_EQ(as.Cursor, 2u);
  Load("AB");
  EXPECT_FALSE(MatchWord(as, "ABC")) << "the end mark ends the comparison";
  EXPECT_EQ(as.Cursor, 0u);
  Load("dptr");
  EXPECT_FALSE(MatchWord(as, "DPTR"));
}

TEST_F(ScannerTest, SkipMatchCharKeepsBlanksSkipped) {
  Load("   X");
  EXPECT_FALSE(SkipMatchChar(as, ','));
  EXPECT_EQ(CurrentChar(as), 'X');
  Load(" ,");
  EXPECT_TRUE(SkipMatchChar(as, ','));
  EXPECT_EQ(CurrentChar(as), kLineSentinel);
}

TEST_F(ScannerTest, StringLiterals) {
  as.Pass = 2;
  Load("'ABC'");
  EXPECT_TRUE(ReadStringLiteral(as));
  EXPECT_EQ(as.TokenText, "ABC");
  EXPECT_EQ(Error(), "");
  Load("''");
  EXPECT_TRUE(ReadStringLiteral(as));
  EXPECT_EQ(as.TokenText, "");
  Load("'ABC");
  EXPECT_TRUE(ReadStringLiteral(as));
  EXPECT_EQ(as.TokenText, "ABC");
  EXPECT_EQ(Error(), "string length");
  Load("X");
  EXPECT_FALSE(ReadStringLiteral(as));
}

TEST_F(ScannerTest, OverlongStringLiteralKeeps100CharactersAndIsReported) {
  as.Pass = 2;
  std::string text = "'" + std::string(120, 'x') + "' rest";
  Load(text);
  EXPECT_TRUE(ReadStringLiteral(as));
  EXPECT_EQ(as.TokenText, std::string(100, 'x'));
  EXPECT_EQ(as.Cursor, 122u) << "after the closing quote";
  EXPECT_EQ(Error(), "string length");
}

TEST_F(ScannerTest, NoScanReadsPastTheEndMark) {
  Load("R");
  EXPECT_EQ(CurrentChar(as, 1), kLineSentinel);
  EXPECT_EQ(CurrentChar(as, 1000), kLineSentinel);
  as.Cursor = 5000;
  EXPECT_EQ(CurrentChar(as), kLineSentinel);
}

TEST_F(ScannerTest, LongLinesAreCutAndFlagged) {
  Load(std::string(255, 'A'));
  EXPECT_FALSE(as.LineCut);
  EXPECT_EQ(as.LineLength, 256u);
  Load(std::string(300, 'A'));
  EXPECT_TRUE(as.LineCut);
  EXPECT_EQ(as.LineLength, 256u);
  EXPECT_EQ(as.SourceLine[255], kLineSentinel);
}

}  // namespace
}  // namespace assembler
