#include "common/hex_text.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(HexText, BytesAndWordsAreUpperCaseWithLeadingZeros) {
  EXPECT_EQ(HexByte(0x00), "00");
  EXPECT_EQ(HexByte(0x0A), "0A");
  EXPECT_EQ(HexByte(0xFF), "FF");
  EXPECT_EQ(HexWord(0x0000), "0000");
  EXPECT_EQ(HexWord(0x7FFF), "7FFF");
  EXPECT_EQ(HexWord(0xABCD), "ABCD");
  EXPECT_EQ(HexWord(0x0102), "0102");
}

TEST(HexText, DigitsWrittenToABuffer) {
  char buffer[8] = "xxxxxxx";
  char* end = WriteHexByte(buffer, 0x0A);
  end = WriteHexWord(end, 0xBEEF);
  EXPECT_EQ(end - buffer, 6);
  EXPECT_EQ(std::string(buffer), "0ABEEFx");
}

TEST(HexText, DigitValueKnowsOnlyUpperCaseDigits) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('A'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('a'), -1);
  EXPECT_EQ(HexDigitValue('G'), -1);
  EXPECT_EQ(HexDigitValue(' '), -1);
}

}  // namespace
}  // namespace common
