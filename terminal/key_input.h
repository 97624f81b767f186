#pragma once
// The keys and typed lines of the user at peltix. The Linux implementation
// is LinuxKeyInput; tests give the program a double.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/line_editor.h"

namespace terminal {

class KeyInput {
 public:
  virtual ~KeyInput() = default;

  // Keys without a character code come as 0 and the scan code; the end of
  // the input reads as ESC.
  virtual bool KeyPressed() = 0;
  virtual std::uint8_t ReadKey() = 0;
  // Shows the prompt and reads a typed line, which may be cancelled; sets
  // `line` only for a line.
  virtual platform::Answer ReadLine(std::string_view prompt, std::string& line) = 0;
  // Blocks until a key, or a byte on the serial line, may be there.
  virtual void WaitForKeyOrByte() = 0;
  // Blocks until a key may be there, at most for `limit`.
  virtual void WaitForKey(std::chrono::milliseconds limit) = 0;
};

}  // namespace terminal
