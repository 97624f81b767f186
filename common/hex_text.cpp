#include "common/hex_text.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace common {
namespace {

// The two digits of each byte value, high digit first: a byte is written
// with one copy of two characters.
constexpr std::array<std::array<char, 2>, 256> BuildDigitPairs() {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t v = 0; v < pairs.size(); ++v) pairs[v] = {kDigits[v >> 4], kDigits[v & 0x0F]};
  return pairs;
}

constexpr std::array<std::array<char, 2>, 256> kDigitPairs = BuildDigitPairs();

}  // namespace

void AppendHexByte(std::string& out, std::uint8_t value) {
  out.append(kDigitPairs[value].data(), 2);
}

void AppendHexWord(std::string& out, std::uint16_t value) {
  AppendHexByte(out, static_cast<std::uint8_t>(value >> 8));
  AppendHexByte(out, static_cast<std::uint8_t>(value & 0xFF));
}

std::string HexByte(std::uint8_t value) {
  std::string s;
  AppendHexByte(s, value);
  return s;
}

std::string HexWord(std::uint16_t value) {
  std::string s;
  AppendHexWord(s, value);
  return s;
}

char* WriteHexByte(char* out, std::uint8_t value) {
  std::memcpy(out, kDigitPairs[value].data(), 2);
  return out + 2;
}

char* WriteHexWord(char* out, std::uint16_t value) {
  out = WriteHexByte(out, static_cast<std::uint8_t>(value >> 8));
  return WriteHexByte(out, static_cast<std::uint8_t>(value & 0xFF));
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace common
