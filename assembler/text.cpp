#include "assembler/text.h"

#include <charconv>

namespace assembler {

void AppendDecimal(std::string& out, std::uint32_t number, std::size_t width) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  std::size_t n = static_cast<std::size_t>(end - digits);
  if (n < width) out.append(width - n, ' ');
  out.append(digits, n);
}

char* WriteDecimal(char* out, std::uint32_t number, std::size_t width) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  auto n = static_cast<std::size_t>(end - digits);
  for (; width > n; --width) *out++ = ' ';
  for (const char* d = digits; d < end; ++d) *out++ = *d;
  return out;
}

void AppendShownLine(std::string& out, std::string_view line) {
  if (line.empty()) return;
  out.append(line.substr(0, line.size() - 1));
  out.push_back(' ');
}

}  // namespace assembler
