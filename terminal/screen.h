#pragma once
// The text screen of peltix: its messages, as a console, and the bytes from
// the board (BEL sounds), in high or normal intensity. The Linux
// implementation is LinuxScreen; tests give the program a double.

#include <cstdint>
#include <string_view>

#include "common/console.h"

namespace terminal {

class Screen : public common::Console {
 public:
  virtual void ShowByte(std::uint8_t c) = 0;
  virtual void ShowBytes(std::string_view bytes) {
    for (char c : bytes) ShowByte(static_cast<std::uint8_t>(c));
  }
  virtual void HighIntensity() = 0;
  virtual void NormalIntensity() = 0;
  // Ends the current line unless the cursor is known to be at the start of
  // one, so that a message that follows stands on a line of its own.
  virtual void EndLine() = 0;
  // True when a person reads the screen (a terminal), not a transcript.
  virtual bool IsTerminal() const = 0;
  // Holds back what is written until Release, which writes it at once.
  virtual void Hold() {}
  virtual void Release() {}
};

}  // namespace terminal
