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
        KeyCase{"CtrlUp", "\033[1;5A", 72}, KeyCase{"ShiftF1", "\033[1;2P", 59},
        KeyCase{"CtrlF5", "\033[15;5~", 63}, KeyCase{"AltDel", "\033[3;3~", 83},
        KeyCase{"AltX", "\033x", 45}, KeyCase{"AltShiftX", "\033X", 45},
        KeyCase{"AltQ", "\033q", 16}, KeyCase{"AltM", "\033m", 50}, KeyCase{"Alt1", "\0331", 120},
        KeyCase{"Alt0", "\0330", 129}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(KeyDecoderTest, PlainKeysPassUnchanged) {
  std::string all;
  for (int c = 0; c < 256; ++c) {
    if (c != 27 && c != 127) all.push_back(static_cast<char>(c));
  }
  EXPECT_EQ(Decode(all), all);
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
      {"\033\033", "\033\033"},                // two ESC keys
      {"\033\033[A", "\033" + Extended(72)},  // ESC, then Up
      {"\033[", "\033["},                      // given up: delivered as typed
      {"\033[1;", "\033[1;"},
      {"\033O", "\033O"},
      {"\033\r", "\033\r"},                 // ESC, then Enter
      {"\033-", "\033-"},                   // ESC, then a key without an Alt code
      {"\033[99~x", "x"},                   // unknown sequence dropped whole
      {"\033[M", ""},                       // unknown final byte
      {"\033O\033", "\033"},                // broken sequence, then ESC
      {"\033[1\003", "\003"},               // broken by a control byte
      {"\033[[Z", ""},                      // unknown console key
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
