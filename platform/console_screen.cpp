#include "platform/console_screen.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/io_error.h"
#include "platform/cp437.h"

namespace platform {
namespace {
constexpr unsigned char kBel = 7;
constexpr unsigned char kBs = 8;
constexpr unsigned char kLf = 10;
constexpr unsigned char kCr = 13;
}  // namespace

ConsoleScreen::ConsoleScreen(int fd) : fd_(fd), is_terminal_(::isatty(fd) != 0) {}

void ConsoleScreen::Write(std::string_view text) {
  if (text.empty()) return;
  if (!common::WriteAll(fd_, text)) common::IoErrorStop("console output", errno);
  at_line_start_ = text.back() == '\n';
}

void ConsoleScreen::ShowByte(unsigned char c) {
  if (!is_terminal_) {
    Write(std::string_view(reinterpret_cast<const char*>(&c), 1));
    return;
  }
  switch (c) {
    case kBel:
      // The bell sounds; the cursor stays where it is.
      if (!common::WriteAll(fd_, "\a")) common::IoErrorStop("console output", errno);
      return;
    case kCr:
      Write("\r");
      at_line_start_ = true;
      return;
    case kLf:
      // One line down in the same column, scrolling at the bottom (the
      // terminal would also go to the start of the line for "\n").
      Write("\033D");
      at_line_start_ = false;
      return;
    case kBs:
      Write("\b");
      at_line_start_ = false;
      return;
    default:
      Write(c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : Cp437Glyph(c));
      return;
  }
}

void ConsoleScreen::HighIntensity() {
  if (is_terminal_ && !common::WriteAll(fd_, "\033[1m")) {
    common::IoErrorStop("console output", errno);
  }
}

void ConsoleScreen::NormalIntensity() {
  if (is_terminal_ && !common::WriteAll(fd_, "\033[22m")) {
    common::IoErrorStop("console output", errno);
  }
}

void ConsoleScreen::EndLine() {
  if (!at_line_start_) Write("\n");
}

}  // namespace platform
