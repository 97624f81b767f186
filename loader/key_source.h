#pragma once
// Single keys for the loader's command loop, read without echo and without
// waiting for Enter.

#include <memory>
#include <string>

namespace loader {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key's character code; -1 at the end of input. A key that has no
  // character code (a cursor or function key) gives 0.
  virtual int ReadKey() = 0;
};

// Keys given in advance, for tests.
class ScriptedKeySource : public KeySource {
 public:
  explicit ScriptedKeySource(std::string keys) : keys_(std::move(keys)) {}
  int ReadKey() override {
    if (pos_ >= keys_.size()) return -1;
    return static_cast<unsigned char>(keys_[pos_++]);
  }

 private:
  std::string keys_;
  std::size_t pos_ = 0;
};

// The bytes of a descriptor that is no terminal (a pipe or a file given as
// standard input), one per key.
class FdKeySource : public KeySource {
 public:
  explicit FdKeySource(int fd) : fd_(fd) {}
  int ReadKey() override;

 private:
  int fd_;
};

// Reads keys from a terminal in raw mode, from the first key on; the
// terminal's settings come back when the source is destroyed or the program
// ends. The escape sequence of a key without character
// code is read whole and gives 0, so that only the ESC key itself is ESC.
// Returns null when `fd` is not a terminal.
std::unique_ptr<KeySource> MakeTerminalKeySource(int fd);

}  // namespace loader
