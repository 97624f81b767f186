#pragma once
// Hexadecimal text as every program of the suite writes it: upper-case
// digits, leading zeros always written, no prefix or suffix.

#include <cstdint>
#include <string>

namespace common {

// Two hexadecimal characters for a byte, high digit first.
std::string HexByte(std::uint8_t value);

// Four hexadecimal characters for a 16-bit word, high byte first.
std::string HexWord(std::uint16_t value);

// The same digits appended to an existing text, for output loops that must
// not allocate per call.
void AppendHexByte(std::string& out, std::uint8_t value);
void AppendHexWord(std::string& out, std::uint16_t value);

// The same digits written to a character buffer (2 or 4 characters, no end
// mark), for row builders that fill fixed columns; return the position after
// the digits.
char* WriteHexByte(char* out, std::uint8_t value);
char* WriteHexWord(char* out, std::uint16_t value);

// The value of an upper-case hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c);

}  // namespace common
