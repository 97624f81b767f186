#pragma once
// Console output of the programs. Text is handed on at once, whole lines or
// pieces without a line break, so that nothing is held back while a program
// waits for a key or ends. The programs write to platform::FdConsole
// (platform/fd_console.h); tests give a program one that collects the text
// (testing/console_doubles.h).

#include <string>
#include <string_view>

namespace common {

class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view text) = 0;
  // Rings the terminal's bell; the cursor stays where it is.
  virtual void Bell() { Write("\a"); }
  void Line(std::string_view text = {}) {
    Write(text);
    Write("\n");
  }
};

}  // namespace common
