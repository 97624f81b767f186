#pragma once
// Console output of the programs. Text is handed on at once, whole lines or
// pieces without a line break, so that nothing is held back while a program
// waits for a key or ends. Tests give a program a StringConsole instead of the
// real one.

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

// Writes straight to a file descriptor (standard output by default); a write
// that fails is the run-time input/output error stop.
class FdConsole : public Console {
 public:
  explicit FdConsole(int fd = 1) : fd_(fd) {}
  void Write(std::string_view text) override;

 private:
  int fd_;
};

// Collects everything written, for tests.
class StringConsole : public Console {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

// Writes all of `data` to `fd`, retrying short writes and interrupted calls.
// False (with errno set) when the system refuses the write.
bool WriteAll(int fd, std::string_view data);

}  // namespace common
