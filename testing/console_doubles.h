#pragma once
// The console of a program as text, for tests: what the program writes is
// collected, and the lines it reads are given in advance.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/error_stop.h"

namespace testing_support {

// Collects everything written.
class StringConsole : public common::Console {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

// Typed lines given in advance, each ended by "\n" (the last one may lack
// it); then the end of the input.
class ScriptedLineSource : public common::LineSource {
 public:
  explicit ScriptedLineSource(std::string input) : input_(std::move(input)) {}
  bool ReadLine(std::string& line) override {
    if (pos_ >= input_.size()) return false;
    std::size_t end = input_.find('\n', pos_);
    if (end == std::string::npos) end = input_.size();
    line = input_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return true;
  }

 private:
  std::string input_;
  std::size_t pos_ = 0;
};

}  // namespace testing_support
