#pragma once
// The text screen on a Linux terminal. Messages are written as they are.
// Bytes from a serial line are shown as the PC showed them: CR, LF and BS
// move the cursor, BEL rings the terminal's bell, every other byte appears as
// the PC's character for it (code page 437, written as UTF-8), so that a
// device can never send escape sequences to the user's terminal. High and
// normal intensity are the terminal's bold and normal attributes. When the
// output is no terminal (a file, a pipe) no attributes are written and the
// bytes go out unchanged.

#include <cstddef>
#include <string_view>

#include "platform/fd_console.h"

namespace platform {

class ConsoleScreen : public common::Console {
 public:
  // `is_terminal` is found out from the descriptor unless given.
  explicit ConsoleScreen(int fd = 1);
  ConsoleScreen(int fd, bool is_terminal) : out_(fd), is_terminal_(is_terminal) {}

  bool IsTerminal() const { return is_terminal_; }
  void Write(std::string_view text) override;
  void Bell() override { Emit("\a"); }
  // Shows one byte received from a device.
  void ShowByte(unsigned char c);
  // Shows bytes received from a device, in one write (unless held).
  void ShowBytes(std::string_view bytes);
  // Holds back what is written from now on, until Release writes all of it
  // at once: a block of received bytes, with what goes between them, costs
  // one write.
  void Hold() { holding_ = true; }
  void Release();
  void HighIntensity();
  void NormalIntensity();
  // Ends the current line unless the cursor is known to be at the start of
  // one, so that a message that follows stands on a line of its own.
  void EndLine();
  // EndLine on a terminal only: what the user sees next (the shell's
  // prompt) starts in the first column, while a transcript in a file stays
  // as it was.
  void LeaveLine() {
    if (is_terminal_) EndLine();
  }

 private:
  // Hands text on, or keeps it while held.
  void Emit(std::string_view text);
  // Appends what the terminal is sent for `c`, and moves the column.
  void Render(std::string& out, unsigned char c);

  FdConsole out_;  // every byte goes out here, unchanged
  bool is_terminal_;
  bool holding_ = false;
  std::string held_;
  // Columns between the start of the line and the cursor, as far as the
  // screen's own bytes tell; 0 is the first column.
  std::size_t column_ = 0;
};

}  // namespace platform
