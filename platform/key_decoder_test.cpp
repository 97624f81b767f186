#include "platform/key_decoder.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

// The key codes for `input` fed at once, with Expire() at the end (nothing
// more came).
std::string Decode(const std::string& input) {
  KeyDecoder decoder;
  std::string keys;
  for (char c : input) decoder.Feed(static_cast<unsigned char>(c), keys);
  decoder.Expire(keys);
  EXPECT_FALSE(decoder.Pending());
  return keys;
}

std::string Extended(int scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }

struct KeyCase {
  const char* name;
  std::string sequence;
  int scan_code;
};

class EscapeKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EscapeKeyTest, GivesZeroAndTheScanCode) {
  EXPECT_EQ(Decode(GetParam().sequence), Extended(GetParam().scan_code));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, EscapeKeyTest,
    ::testing::Values(
        KeyCase{"Up", "\033[A", 72}, KeyCase{"Down", "\033[B", 80},
        KeyCase{"Right", "\033[C", 77}, KeyCase{"Left", "\033[D", 75},
        KeyCase{"UpApplication", "\033OA", 72}, KeyCase{"LeftApplication", "\033OD", 75},
        KeyCase{"Home", "\033[H", 71}, KeyCase{"HomeApplication", "\033OH", 71},
        KeyCase{"HomeVt", "\033[1~", 71}, KeyCase{"HomeRxvt", "\033[7~", 71},
        KeyCase{"End", "\033[F", 79}, KeyCase{"EndVt", "\033[4~", 79},
        KeyCase{"EndRxvt", "\033[8~", 79}, KeyCase{"PgUp", "\033[5~", 73},
        KeyCase{"PgDn", "\033[6~", 81}, KeyCase{"Ins", "\033[2~", 82},
        KeyCase{"Del", "\033[3~", 83}, KeyCase{"F1", "\033OP", 59}, KeyCase{"F2", "\033OQ", 60},
        KeyCase{"F3", "\033OR", 61}, KeyCase{"F4", "\033OS", 62}, KeyCase{"F1Old", "\033[11~", 59},
        KeyCase{"F4Old", "\033[14~", 62}, KeyCase{"F1Console", "\033[[A", 59},
        KeyCase{"F5Console", "\033[[E", 63}, KeyCase{"F5", "\033[15~", 63},
        KeyCase{"F6", "\033[17~", 64}, KeyCase{"F7", "\033[18~", 65},
        KeyCase{"F8", "\033[19~", 66}, KeyCase{"F9", "\033[20~", 67},
        KeyCase{"F10", "\033[21~", 68}, KeyCase{"F11", "\033[23~", 133},
        KeyCase{"F12", "\033[24~", 134}, KeyCase{"ShiftTab", "\033[Z", 15},
        KeyCase{"Center", "\033[E", 76}, KeyCase{"CenterConsole", "\033[G", 76},
        // Modifiers in xterm's parameter (2 Shift, 3 Alt, 5 Ctrl, 7 Ctrl-Alt,
        // 9 Meta): Alt before Ctrl before Shift, as on the PC.
        KeyCase{"ShiftF1", "\033[1;2P", 84}, KeyCase{"CtrlF1", "\033[1;5P", 94},
        KeyCase{"AltF1", "\033[1;3P", 104}, KeyCase{"CtrlAltF1", "\033[1;7P", 104},
        KeyCase{"MetaF1", "\033[1;9P", 104}, KeyCase{"ShiftF4", "\033[1;2S", 87},
        KeyCase{"ShiftF5", "\033[15;2~", 88}, KeyCase{"CtrlF5", "\033[15;5~", 98},
        KeyCase{"AltF10", "\033[21;3~", 113}, KeyCase{"ShiftF11", "\033[23;2~", 135},
        KeyCase{"ShiftF12", "\033[24;2~", 136}, KeyCase{"CtrlF11", "\033[23;5~", 137},
        KeyCase{"CtrlF12", "\033[24;5~", 138}, KeyCase{"AltF11", "\033[23;3~", 139},
        KeyCase{"AltF12", "\033[24;3~", 140}, KeyCase{"ShiftUp", "\033[1;2A", 72},
        KeyCase{"CtrlUp", "\033[1;5A", 141}, KeyCase{"CtrlDown", "\033[1;5B", 145},
        KeyCase{"CtrlLeft", "\033[1;5D", 115}, KeyCase{"CtrlRight", "\033[1;5C", 116},
        KeyCase{"CtrlHome", "\033[1;5H", 119}, KeyCase{"CtrlEnd", "\033[1;5F", 117},
        KeyCase{"CtrlPgUp", "\033[5;5~", 132}, KeyCase{"CtrlPgDn", "\033[6;5~", 118},
        KeyCase{"CtrlIns", "\033[2;5~", 146}, KeyCase{"CtrlDel", "\033[3;5~", 147},
        KeyCase{"CtrlCenter", "\033[1;5E", 143}, KeyCase{"AltHome", "\033[1;3H", 151},
        KeyCase{"AltUp", "\033[1;3A", 152}, KeyCase{"AltPgUp", "\033[5;3~", 153},
        KeyCase{"AltLeft", "\033[1;3D", 155}, KeyCase{"AltRight", "\033[1;3C", 157},
        KeyCase{"AltEnd", "\033[1;3F", 159}, KeyCase{"AltDown", "\033[1;3B", 160},
        KeyCase{"AltPgDn", "\033[6;3~", 161}, KeyCase{"AltIns", "\033[2;3~", 162},
        KeyCase{"AltDel", "\033[3;3~", 163}, KeyCase{"AltShiftDel", "\033[3;4~", 163},
        KeyCase{"ShiftDel", "\033[3;2~", 83}, KeyCase{"AltCenter", "\033[1;3E", 76},
        KeyCase{"CtrlShiftTab", "\033[1;5Z", 148},
        // Older xterms put the modifier after ESC O; rxvt has forms of its own,
        // and sends Alt as a second ESC before the key's sequence.
        KeyCase{"ShiftF1OldXterm", "\033O2P", 84}, KeyCase{"CtrlF2OldXterm", "\033O5Q", 95},
        KeyCase{"ShiftUpRxvt", "\033[a", 72}, KeyCase{"CtrlLeftRxvt", "\033Od", 115},
        KeyCase{"CtrlRightRxvt", "\033Oc", 116}, KeyCase{"ShiftInsRxvt", "\033[2$", 82},
        KeyCase{"CtrlInsRxvt", "\033[2^", 146}, KeyCase{"CtrlF1Rxvt", "\033[11^", 94},
        KeyCase{"CtrlShiftF5Rxvt", "\033[15@", 98}, KeyCase{"ShiftF5Rxvt", "\033[15$", 88},
        KeyCase{"AltUpRxvt", "\033\033[A", 152}, KeyCase{"AltF1Rxvt", "\033\033OP", 104},
        // Alt with a character key: the PC's scan code, whatever Shift did.
        KeyCase{"AltX", "\033x", 45}, KeyCase{"AltShiftX", "\033X", 45},
        KeyCase{"AltQ", "\033q", 16}, KeyCase{"AltM", "\033m", 50}, KeyCase{"Alt1", "\0331", 120},
        KeyCase{"Alt0", "\0330", 129}, KeyCase{"AltExclamation", "\033!", 120},
        KeyCase{"AltMinus", "\033-", 130}, KeyCase{"AltUnderscore", "\033_", 130},
        KeyCase{"AltEquals", "\033=", 131}, KeyCase{"AltBracket", "\033]", 27},
        KeyCase{"AltSemicolon", "\033;", 39}, KeyCase{"AltQuote", "\033'", 40},
        KeyCase{"AltBackquote", "\033`", 41}, KeyCase{"AltBackslash", "\033\\", 43},
        KeyCase{"AltComma", "\033,", 51}, KeyCase{"AltPeriod", "\033.", 52},
        KeyCase{"AltSlash", "\033/", 53}, KeyCase{"AltQuestion", "\033?", 53},
        KeyCase{"AltEnter", "\033\r", 28}, KeyCase{"AltTab", "\033\t", 165},
        KeyCase{"AltBackspace", "\033\177", 14}, KeyCase{"AltCtrlH", "\033\b", 14},
        KeyCase{"AltEsc", "\033\033", 1},
        // Alt with a Ctrl key: Alt with the key, so that no Ctrl key reaches
        // the program as itself.
        KeyCase{"AltCtrlF", "\033\006", 33}, KeyCase{"AltCtrlD", "\033\004", 32},
        KeyCase{"AltCtrlT", "\033\024", 20}, KeyCase{"AltCtrlA", "\033\001", 30},
        KeyCase{"AltCtrlBackslash", "\033\034", 43}, KeyCase{"AltCtrlBracket", "\033\035", 27},
        // The rest of a sequence that the wait cut short: Alt with its key.
        KeyCase{"AltOpenBracket", "\033[", 26}, KeyCase{"AltShiftO", "\033O", 24},
        KeyCase{"CtrlAt", std::string(1, '\0'), 3}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });
// clang-format on

TEST(KeyDecoderTest, PlainKeysPassUnchanged) {
  std::string all;
  for (int c = 1; c < 256; ++c) {
    if (c != 27 && c != 127) all.push_back(static_cast<char>(c));
  }
  // From 128 on these bytes are no UTF-8 (no lead byte is followed by its
  // continuation bytes), so they pass as well.
  EXPECT_EQ(Decode(all), all);
}

TEST(KeyDecoderTest, CharactersBeyondAsciiGiveTheirCodePage437Byte) {
  struct Case {
    std::string typed, keys;
  } cases[] = {
      {"\xc3\xa9", "\x82"},              // é
      {"\xc3\x87\xc3\xbc", "\x80\x81"},  // Çü
      {"\xe2\x96\x88", "\xdb"},          // █, three bytes
      {"\xc2\xa0", "\xff"},              // no-break space
      {"a\xc3\xa9"
       "b",
       "a\x82"
       "b"},
      {"\xe2\x82\xac", ""},      // €: not in the code page
      {"\xf0\x9f\x98\x80", ""},  // an emoji, four bytes
      {"\xe2\x98\xba", ""},      // ☺, only the glyph of a control code
      {"\xc3", "\xc3"},          // cut short: the byte as it came
      {"\xc3x", "\xc3x"},
      {"\xe2\x82", "\xe2\x82"},
      {"\xc3\033[A", "\xc3" + Extended(72)},
      {"\xe0\x80\x80", "\xe0\x80\x80"},  // overlong: no character
      {"\xed\xa0\x80", "\xed\xa0\x80"},  // a surrogate
      {"\033\xc3\xa9", "\x82"},          // Alt-é: the character's own byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.typed), c.keys) << "typed: " << c.typed;
  }
}

TEST(KeyDecoderTest, ARejectedCharacterIsReportedOnce) {
  KeyDecoder decoder;
  std::string keys;
  for (char c : std::string("\xe2\x82\xac\xe2\x82\xac"))
    decoder.Feed(static_cast<unsigned char>(c), keys);
  EXPECT_EQ(keys, "");
  EXPECT_TRUE(decoder.TakeRejected());
  EXPECT_FALSE(decoder.TakeRejected());
  for (char c : std::string("\xc3\xa9")) decoder.Feed(static_cast<unsigned char>(c), keys);
  EXPECT_FALSE(decoder.TakeRejected());
}

TEST(KeyDecoderTest, CharactersAsTypedForLineEditing) {
  KeyDecoder decoder(KeyDecoder::Characters::kAsTyped);
  std::string keys;
  for (char c : std::string("\xc3\xa9\xe2\x82\xac\033[D")) {
    decoder.Feed(static_cast<unsigned char>(c), keys);
  }
  EXPECT_EQ(keys, "\xc3\xa9\xe2\x82\xac" + Extended(75));
  EXPECT_FALSE(decoder.TakeRejected());
}

TEST(KeyDecoderTest, BackspaceGivesBs) { EXPECT_EQ(Decode("a\177b"), "a\bb"); }

TEST(KeyDecoderTest, LoneEscWaitsForExpire) {
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed(27, keys);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(keys, "");
  decoder.Expire(keys);
  EXPECT_EQ(keys, "\033");
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, SequenceSplitAcrossFeedsIsOneKey) {
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed(27, keys);
  decoder.Feed('[', keys);
  decoder.Feed('2', keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed('1', keys);
  decoder.Feed('~', keys);
  EXPECT_EQ(keys, Extended(68));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, EscapeCases) {
  struct Case {
    std::string input, keys;
  } cases[] = {
      {"\033\033\033", Extended(1) + "\033"},  // Alt-ESC, then ESC
      {"\033\033x", Extended(1) + "x"},
      {"\033[1;", Extended(26) + "1;"},  // cut short: Alt-[, then the rest
      {"\033\033[", Extended(1) + Extended(26)},
      {"\033 ", " "},                           // Alt with a key without an Alt code
      {"\033\001", Extended(30)},               // Alt-Ctrl-A: Alt-A
      {std::string("\033\0", 2), Extended(3)},  // Alt-Ctrl-@
      {"\033[99~x", "x"},                       // unknown sequence dropped whole
      {"\033[M", ""},                           // unknown final byte
      {"\033O\033", Extended(24) + "\033"},     // Alt-O, then ESC
      {"\033[\r", Extended(26) + "\r"},         // Alt-[, then Enter
      {"\033[1\003", "\003"},                   // broken by a control byte
      {"\033O5", Extended(24) + "5"},
      {"\033[[Z", ""},  // unknown console key
      {std::string("\033[") + std::string(40, '1') + "~a", std::string(25, '1') + "~a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.input), c.keys) << "input: " << c.input.substr(1);
  }
}

// Any bytes at all: no crash, nothing held back after Expire, and the bytes
// that are no part of an escape sequence arrive in order.
TEST(KeyDecoderTest, RandomInputIsSafe) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> escape_now(0, 7);
  const std::string pieces[] = {"\033", "\033[", "\033O", "\033[1;", "~", "A", "[", "5"};
  for (int round = 0; round < 2000; ++round) {
    KeyDecoder decoder;
    std::string keys;
    for (int i = 0; i < 40; ++i) {
      if (escape_now(random) == 0) {
        for (char c : pieces[byte(random) % 8]) decoder.Feed(static_cast<unsigned char>(c), keys);
      } else {
        decoder.Feed(static_cast<unsigned char>(byte(random)), keys);
      }
    }
    decoder.Expire(keys);
    ASSERT_FALSE(decoder.Pending());
    ASSERT_LE(keys.size(), 40u * 5u);
  }
  std::string text = "plain text without escapes\r";
  EXPECT_EQ(Decode(text), text);
}

}  // namespace
}  // namespace platform
