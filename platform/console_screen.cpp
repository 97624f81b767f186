#include "platform/console_screen.h"

#include <unistd.h>

#include "platform/cp437.h"

namespace platform {
namespace {
constexpr unsigned char kBel = 7;
constexpr unsigned char kBs = 8;
constexpr unsigned char kLf = 10;
constexpr unsigned char kCr = 13;
}  // namespace

ConsoleScreen::ConsoleScreen(int fd) : out_(fd), is_terminal_(::isatty(fd) != 0) {}

void ConsoleScreen::Write(std::string_view text) {
  if (text.empty()) return;
  out_.Write(text);
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      column_ = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++column_;  // a character, not the continuation of one
    }
  }
}

void ConsoleScreen::ShowByte(unsigned char c) {
  if (!is_terminal_) {
    Write(std::string_view(reinterpret_cast<const char*>(&c), 1));
    return;
  }
  switch (c) {
    case kBel:
      Bell();
      return;
    case kCr:
      Write("\r");
      return;
    case kLf:
      // One line down in the same column, scrolling at the bottom (the
      // terminal would also go to the start of the line for "\n").
      out_.Write("\033D");
      return;
    case kBs:
      // One column left, not past the first.
      out_.Write("\b");
      if (column_ > 0) --column_;
      return;
    default:
      Write(Cp437Glyph(c));
      return;
  }
}

void ConsoleScreen::HighIntensity() {
  if (is_terminal_) out_.Write("\033[1m");
}

void ConsoleScreen::NormalIntensity() {
  if (is_terminal_) out_.Write("\033[22m");
}

void ConsoleScreen::EndLine() {
  if (column_ != 0) Write("\n");
}

}  // namespace platform
