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

void ConsoleScreen::Emit(std::string_view text) {
  if (holding_) {
    held_.append(text);
  } else {
    out_.Write(text);
  }
}

void ConsoleScreen::Release() {
  holding_ = false;
  std::string held = std::move(held_);
  held_.clear();
  if (!held.empty()) out_.Write(held);
}

void ConsoleScreen::Write(std::string_view text) {
  if (text.empty()) return;
  Emit(text);
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      column_ = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++column_;  // a character, not the continuation of one
    }
  }
}

void ConsoleScreen::Render(std::string& out, unsigned char c) {
  if (c >= 0x20 && c < 0x7F) {
    out.push_back(static_cast<char>(c));  // ASCII, itself
    ++column_;
    return;
  }
  switch (c) {
    case kBel:
      out.push_back('\a');
      return;
    case kCr:
      out.push_back('\r');
      column_ = 0;
      return;
    case kLf:
      // One line down in the same column, scrolling at the bottom (the
      // terminal would also go to the start of the line for "\n").
      out.append("\033D");
      return;
    case kBs:
      // One column left, not past the first.
      out.push_back('\b');
      if (column_ > 0) --column_;
      return;
    default:
      AppendCp437Glyph(out, c);
      ++column_;
      return;
  }
}

void ConsoleScreen::ShowByte(unsigned char c) {
  ShowBytes(std::string_view(reinterpret_cast<const char*>(&c), 1));
}

void ConsoleScreen::ShowBytes(std::string_view bytes) {
  if (!is_terminal_) {
    Write(bytes);
    return;
  }
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) Render(out, static_cast<unsigned char>(c));
  Emit(out);
}

void ConsoleScreen::HighIntensity() {
  if (is_terminal_) Emit("\033[1m");
}

void ConsoleScreen::NormalIntensity() {
  if (is_terminal_) Emit("\033[22m");
}

void ConsoleScreen::EndLine() {
  if (column_ != 0) Write("\n");
}

}  // namespace platform
