#pragma once
// The keys and typed lines of the user at peltix. The Linux implementation
// is LinuxKeyInput; tests give the program a double.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/line_editor.h"

namespace terminal {

// A wait without a time limit.
inline constexpr std::chrono::milliseconds kNoLimit{-1};

// Single keys (platform::Keys), and the typed lines and waits of peltix.
class KeyInput : public platform::Keys {
 public:
  // Shows the prompt and reads a typed line, which may be cancelled; sets
  // `line` only for a line.
  virtual platform::Answer ReadLine(std::string_view prompt, std::string& line) = 0;
  // True when ESC is among the keys typed and not yet read; the keys stay
  // to be read, and the end of the input is no ESC here. Never waits.
  virtual bool EscTyped() = 0;
  // Drops the keys typed and not yet read.
  virtual void DropKeys() = 0;
  // Waits, a moment at most, until an ESC just typed is told from an escape
  // sequence (after which EscTyped knows it).
  virtual void SettleKeys() = 0;
  // Blocks until a key not read yet, or a byte on the serial line, may have
  // come, at most for `limit` (kNoLimit: for as long as it takes).
  virtual void WaitForKeyOrByte(std::chrono::milliseconds limit) = 0;
  // Blocks until a key may be there, at most for `limit`.
  virtual void WaitForKey(std::chrono::milliseconds limit) = 0;
};

// A key as a whole: one with a character code, or an extended key (0 and
// its scan code), which is never taken for the character its scan code's
// value has.
struct Key {
  std::uint8_t code = 0;  // the character code; 0 for an extended key
  bool extended = false;
  std::uint8_t scan = 0;  // the scan code of an extended key

  bool Is(std::uint8_t c) const { return !extended && code == c; }
};

// Reads the next key whole (ReadKey twice for an extended key).
inline Key ReadWholeKey(platform::Keys& keys) {
  Key key;
  key.code = keys.ReadKey();
  if (key.code == 0) {
    key.extended = true;
    key.scan = keys.ReadKey();
  }
  return key;
}

}  // namespace terminal
