#include "common/hex_text.h"

namespace common {
namespace {

char Nibble(unsigned n) { return "0123456789ABCDEF"[n]; }

}  // namespace

void AppendHexByte(std::string& out, std::uint8_t value) {
  out.push_back(Nibble(value >> 4));
  out.push_back(Nibble(value & 0x0F));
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
  *out++ = Nibble(value >> 4);
  *out++ = Nibble(value & 0x0F);
  return out;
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
