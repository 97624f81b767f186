#include "assembler/text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace assembler {
namespace {

// The most digits of a 32-bit number.
constexpr std::size_t kMaxDecimalDigits = 10;

}  // namespace

void AppendDecimal(std::string& out, std::uint32_t number, std::size_t width) {
  char digits[kMaxDecimalDigits];
  const auto n = static_cast<std::size_t>(WriteDecimal(digits, number) - digits);
  if (n < width) out.append(width - n, ' ');
  out.append(digits, n);
}

char* WriteDecimal(char* out, std::uint32_t number, std::size_t width) {
  // The digits first; in the rare case of a shorter number than the width
  // they move right behind the blanks.
  char* end = std::to_chars(out, out + kMaxDecimalDigits, number).ptr;
  const auto digits = static_cast<std::size_t>(end - out);
  if (digits >= width) return end;
  std::memmove(out + (width - digits), out, digits);
  std::fill_n(out, width - digits, ' ');
  return out + width;
}

void AppendShownLine(std::string& out, std::string_view line) {
  if (line.empty()) return;
  out.append(line.substr(0, line.size() - 1));
  out.push_back(' ');
}

char* WriteShownLine(char* out, std::string_view line) {
  if (line.empty()) return out;
  out = std::copy_n(line.data(), line.size() - 1, out);
  *out++ = ' ';
  return out;
}

namespace {

// The length of the UTF-8 character that begins at `at`, or 0 when no
// well-formed one begins there.
std::size_t Utf8Length(std::string_view line, std::size_t at) {
  const auto lead = static_cast<unsigned char>(line[at]);
  std::size_t length = 0;
  if (lead < 0x80) {
    length = 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length == 0 || at + length > line.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(line[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

constexpr std::size_t kTabStops = 8;

// The 1-based column of the character that holds `index`, the line's
// characters being told by `length_at` (their length in bytes at a place,
// 0 when none begins there: then nullopt). Each character is one column, a
// TAB runs to the next tab stop, and places past the end count one each.
template <typename LengthAt>
std::optional<std::size_t> ColumnOf(std::string_view line, std::size_t index, LengthAt length_at) {
  std::size_t column = 0;  // where the next character starts, from 0
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t length = length_at(line, at);
    if (length == 0) return std::nullopt;
    if (index < at + length) return column + 1;
    column = line[at] == '\t' ? (column / kTabStops + 1) * kTabStops : column + 1;
    at += length;
  }
  return column + (index - at) + 1;
}

}  // namespace

std::size_t CharacterColumn(std::string_view line, std::size_t index) {
  if (std::optional<std::size_t> column = ColumnOf(line, index, Utf8Length)) return *column;
  return *ColumnOf(line, index, [](std::string_view, std::size_t) -> std::size_t { return 1; });
}

}  // namespace assembler
