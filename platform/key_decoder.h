#pragma once
// Turns the bytes that a terminal sends for keys into the key codes of a PC
// keyboard (platform/pc_keys.h):
// - keys with a character code give that code; Backspace, which terminals
//   send as DEL (127), gives BS (8) as on the PC;
// - cursor, editing and function keys, which a terminal sends as escape
//   sequences (xterm's, VT100's, rxvt's and the Linux console's forms), give
//   0 followed by the PC scan code, with Shift, Ctrl and Alt as the sequence
//   names them (Shift-F1 84, Ctrl-Left 115, Alt-Up 152);
// - Alt with a key (ESC and the key, as terminals send it) gives 0 and the
//   PC's Alt scan code where the PC has one (Alt with a Ctrl key as Alt with
//   the key: Alt-Ctrl-F is Alt-F), otherwise the key's own code, so that
//   only the ESC key itself is ESC;
// - Ctrl-@, which terminals send as NUL, gives 0 3;
// - a character beyond ASCII, sent as UTF-8, gives its code page 437 byte
//   (é is 82H), the mirror of how received bytes are shown; a character that
//   code page 437 lacks gives nothing and is counted as rejected, so that the
//   reader can ring the bell. Bytes that are no UTF-8 pass unchanged. Line
//   editing wants the characters themselves: Characters::kAsTyped leaves
//   bytes from 128 on as they are.
// A lone ESC is ESC: the reader calls Expire() when no further byte came
// within kEscapeWait. An escape sequence that names no known key is dropped
// whole.
//
// The decoder is a pure state machine: no clock, no input or output. It
// accepts any byte sequence.

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

namespace platform {

inline constexpr unsigned char kEsc = 27;

class KeyDecoder {
 public:
  enum class Characters { kCodePage437, kAsTyped };

  static constexpr std::chrono::milliseconds kEscapeWait{50};
  // Longest escape sequence kept; a longer one is dropped.
  static constexpr std::size_t kMaxSequence = 16;

  explicit KeyDecoder(Characters characters = Characters::kCodePage437) : characters_(characters) {}

  // How the characters beyond ASCII are given from the next one on; gives
  // how they were given before.
  Characters UseCharacters(Characters characters) { return std::exchange(characters_, characters); }

  // Takes one byte from the terminal and appends the key codes it completes
  // to `keys`.
  void Feed(unsigned char byte, std::string& keys);
  // No further byte came in time: what is pending is delivered (a lone ESC
  // as ESC, an escape sequence cut short as Alt with its first byte and the
  // rest as typed, an unfinished UTF-8 character as its bytes).
  void Expire(std::string& keys);
  // True while an ESC, an unfinished escape sequence or an unfinished UTF-8
  // character is held back.
  bool Pending() const { return state_ != State::kIdle; }
  // True once for each time one or more characters were rejected since the
  // last call.
  bool TakeRejected();

 private:
  enum class State { kIdle, kEscape, kEscapeEscape, kSequence, kUtf8 };

  void FeedPlain(unsigned char byte, std::string& keys);
  void FeedAlt(unsigned char byte, std::string& keys);
  void FeedSequence(unsigned char byte, std::string& keys);
  void FeedUtf8(unsigned char byte, std::string& keys);
  void Finish(std::string& keys);
  void Reset();

  Characters characters_;
  State state_ = State::kIdle;
  bool alt_ = false;      // the sequence came after ESC ESC: Alt with its key
  std::string sequence_;  // the bytes after the ESC (or ESC ESC)
  std::string utf8_;      // the bytes of an unfinished UTF-8 character
  std::size_t utf8_left_ = 0;
  bool rejected_ = false;
};

}  // namespace platform
