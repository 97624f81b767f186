#pragma once
// Keys and typed lines from the user. On a terminal, keys are read one at a
// time without echo (raw mode, entered at the first key read and undone on
// every way out), decoded into PC key codes by KeyDecoder; typed lines use
// the terminal's own line editing and echo. Without a terminal the bytes of
// the input are the keys and its lines the typed lines (echoed to the screen,
// since nobody else does), and the end of the input reads as ESC.

#include <chrono>
#include <string>

#include "common/console.h"
#include "platform/key_decoder.h"
#include "platform/terminal_mode.h"

namespace platform {

class Keyboard {
 public:
  static constexpr unsigned char kEsc = 27;

  // Reads from `fd` (standard input by default); `echo` shows typed lines
  // when `fd` is no terminal.
  Keyboard(int fd, common::Console& echo);

  bool IsTerminal() const { return mode_.IsTerminal(); }
  int Fd() const { return fd_; }
  // True once the input has ended (every further key is ESC).
  bool Ended() const { return ended_; }

  // True when a key can be read at once; never waits.
  bool KeyPressed();
  // The next key code, waiting for it.
  unsigned char ReadKey();
  // A typed line without its line end, at most 255 characters kept. False
  // at the end of the input.
  bool ReadLine(std::string& line);

  // How long a wait for input may last before KeyPressed must look again
  // (an ESC waiting to be told from an escape sequence): -1 for no limit.
  int WaitLimitMs() const;

 private:
  // What ReadByte gives besides a byte.
  static constexpr int kNothing = -1;  // nothing to read without waiting
  static constexpr int kEnd = -2;      // the input has ended
  static constexpr int kEofKey = -3;   // the end-of-file key on a terminal
  // Reads one byte if one can be read without waiting (or, with `wait`,
  // waits for it).
  int ReadByte(bool wait);
  void EnsureRaw();

  int fd_;
  common::Console& echo_;
  TerminalMode mode_;
  bool raw_ = false;
  bool ended_ = false;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point last_byte_{};
  std::string keys_;  // decoded key codes not yet read
};

}  // namespace platform
