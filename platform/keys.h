#pragma once
// Single keys as a PC keyboard gives them: a key with a character code gives
// that code, any other key 0 and then its scan code, which is read as a key
// of its own. The Keyboard reads them from a terminal; simload reads them
// through this interface, and peltix through one that adds typed lines and
// its waits (terminal/key_input.h).

namespace platform {

class Keys {
 public:
  virtual ~Keys() = default;
  // True when a key can be read at once; never waits.
  virtual bool KeyPressed() = 0;
  // The next key code, waiting for it; ESC once nobody is left to type.
  virtual unsigned char ReadKey() = 0;
};

}  // namespace platform
