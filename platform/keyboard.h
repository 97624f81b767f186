#pragma once
// Keys and typed lines from the user. On a terminal, keys are read one at a
// time without echo (raw mode, entered at the first key read and undone on
// every way out), decoded into PC key codes by the key source; a character
// that code page 437 lacks rings the bell. Typed lines are edited with the
// line editor, which reads the same key source. Without a terminal the bytes
// of the input are the keys and its lines the typed lines (echoed to the
// screen, since nobody else does), and the end of the input reads as ESC.

#include <memory>
#include <string>
#include <string_view>

#include "common/console.h"
#include "platform/key_source.h"
#include "platform/keys.h"
#include "platform/line_editor.h"
#include "platform/terminal_mode.h"
#include "platform/tty_calls.h"

namespace platform {

class Keyboard : public Keys {
 public:
  // Reads from `fd` (none when it is negative: the input has ended from the
  // start); `echo` is the screen, which shows the typed lines and rings the
  // bell. The terminal's calls go through `calls`.
  Keyboard(int fd, common::Console& echo, TtyCalls& calls = SystemTtyCalls());
  ~Keyboard() override;

  bool IsTerminal() const { return mode_.IsTerminal(); }
  int Fd() const { return source_.Fd(); }
  // True once the input has ended (every further key is ESC).
  bool Ended() const { return source_.Ended(); }

  bool KeyPressed() override;
  unsigned char ReadKey() override;
  // True when ESC is among the keys typed at a terminal and not yet read
  // (the end of the input is no ESC here, nor is a script's ESC: without a
  // terminal all keys were there from the start); the keys stay to be read.
  // Never waits.
  bool EscTyped();
  // Drops the keys typed and not yet read.
  void DropKeys();
  // Waits, a moment at most, until an ESC whose key is not yet told from an
  // escape sequence is known.
  void SettleKeys();
  // Shows `prompt` and reads a typed line without its line end, at most 255
  // characters kept. Sets `line` only for Answer::kLine.
  Answer ReadLine(std::string_view prompt, std::string& line);

  // How long a wait for input may last before KeyPressed must look again
  // (an ESC waiting to be told from an escape sequence): -1 for no limit.
  int WaitLimitMs() const;
  // The same, for a wait that keys already read do not end.
  int DecodeWaitMs() const;

 private:
  // Reads and decodes what can be read without waiting (an ESC left alone
  // long enough becomes ESC).
  void Gather();
  void EnsureRaw();
  Answer ReadEditedLine(std::string_view prompt, std::string& line);

  common::Console& echo_;
  TerminalMode mode_;
  KeySource source_;
  bool raw_ = false;
  std::string keys_;                    // decoded key codes not yet read
  std::unique_ptr<LineEditor> editor_;  // made for the first line typed at a terminal
};

}  // namespace platform
