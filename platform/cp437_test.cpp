#include "platform/cp437.h"

#include <iconv.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

// The C library's own table of the code page, as an independent reference
// for the codes that have letters and graphics there (128 to 255).
std::string LibraryGlyph(unsigned char code) {
  iconv_t cd = ::iconv_open("UTF-8", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(code)};
  char out[8] = {};
  char* in_ptr = in;
  char* out_ptr = out;
  std::size_t in_left = 1, out_left = sizeof out;
  std::size_t r = ::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  ::iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "";
  return std::string(out, sizeof out - out_left);
}

TEST(Cp437Test, UpperHalfMatchesTheLibrarysTable) {
  if (LibraryGlyph(0x80).empty()) GTEST_SKIP() << "no IBM437 conversion in this C library";
  for (int code = 0x80; code <= 0xFF; ++code) {
    EXPECT_EQ(Cp437Glyph(static_cast<unsigned char>(code)),
              LibraryGlyph(static_cast<unsigned char>(code)))
        << "code " << code;
  }
}

TEST(Cp437Test, ControlCodesAreGraphics) {
  EXPECT_EQ(Cp437Glyph(0x00), " ");
  EXPECT_EQ(Cp437Glyph(0x01), "\u263A");
  EXPECT_EQ(Cp437Glyph(0x07), "\u2022");
  EXPECT_EQ(Cp437Glyph(0x0D), "\u266A");
  EXPECT_EQ(Cp437Glyph(0x1B), "\u2190");
  EXPECT_EQ(Cp437Glyph(0x1F), "\u25BC");
  EXPECT_EQ(Cp437Glyph(0x7F), "\u2302");
  EXPECT_EQ(Cp437Glyph('A'), "A");
  // Every code but 0 and the blank has a printable character of its own,
  // none of them a control character.
  std::set<std::string> seen;
  for (int code = 1; code < 256; ++code) {
    std::string g = Cp437Glyph(static_cast<unsigned char>(code));
    ASSERT_FALSE(g.empty());
    EXPECT_FALSE(g.size() == 1 && (static_cast<unsigned char>(g[0]) < 0x20 || g[0] == 0x7F))
        << "code " << code;
    if (code != 0x20) {
      EXPECT_TRUE(seen.insert(g).second) << "code " << code;
    }
  }
}

}  // namespace
}  // namespace platform
