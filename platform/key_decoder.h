#pragma once
// Turns the bytes that a terminal sends for keys into the key codes of a PC
// keyboard: keys with a character code give that code; cursor, editing and
// function keys, which a terminal sends as escape sequences, give 0 followed
// by the PC scan code (Up 72, Down 80, Left 75, Right 77, Home 71, End 79,
// PgUp 73, PgDn 81, Ins 82, Del 83, F1 to F10 59 to 68, F11 133, F12 134,
// Shift-Tab 15), and so do Alt with a letter or digit (ESC and the key).
// Backspace, which terminals send as DEL (127), gives BS (8) as on the PC.
// A lone ESC is ESC: the reader calls Expire() when no further byte came
// within kEscapeWait.
//
// The decoder is a pure state machine: no clock, no input or output. It
// accepts any byte sequence; escape sequences that name no known key are
// dropped whole.

#include <chrono>
#include <cstddef>
#include <string>

namespace platform {

class KeyDecoder {
 public:
  static constexpr std::chrono::milliseconds kEscapeWait{50};
  // Longest escape sequence kept; a longer one is dropped.
  static constexpr std::size_t kMaxSequence = 16;

  // Takes one byte from the terminal and appends the key codes it completes
  // to `keys`.
  void Feed(unsigned char byte, std::string& keys);
  // No further byte came in time: what is pending is delivered as typed
  // (ESC first, then the bytes after it).
  void Expire(std::string& keys);
  // True while an ESC or an unfinished escape sequence is held back.
  bool Pending() const { return pending_; }

 private:
  void Finish(std::string& keys);

  bool pending_ = false;
  std::string sequence_;  // the bytes after the ESC
};

}  // namespace platform
