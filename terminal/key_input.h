#pragma once
// The keys and typed lines of the user at peltix. The Linux implementation
// is LinuxKeyInput; tests give the program a double.

#include <chrono>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/line_editor.h"

namespace terminal {

// Single keys (platform::Keys), and the typed lines and waits of peltix.
class KeyInput : public platform::Keys {
 public:
  // Shows the prompt and reads a typed line, which may be cancelled; sets
  // `line` only for a line.
  virtual platform::Answer ReadLine(std::string_view prompt, std::string& line) = 0;
  // Blocks until a key, or a byte on the serial line, may be there.
  virtual void WaitForKeyOrByte() = 0;
  // Blocks until a key may be there, at most for `limit`.
  virtual void WaitForKey(std::chrono::milliseconds limit) = 0;
};

}  // namespace terminal
