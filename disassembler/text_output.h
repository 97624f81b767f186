#pragma once
// The source text on its way to the console: lines are collected and handed
// on in large pieces, so that writing a whole image takes few system calls.
// A console that cannot take them ends the run with the I/O error stop.

#include <string>
#include <string_view>

#include "common/console.h"

namespace disassembler {

class TextOutput {
 public:
  explicit TextOutput(common::Console& console) : console_(console) { text_.reserve(kChunk + 512); }
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // The text of the line being built; EndLine() ends it with CR LF.
  std::string& Text() { return text_; }
  // The length of the text before the line being built, for columns.
  std::size_t LineStart() const { return line_start_; }
  void EndLine() {
    text_.append("\r\n");
    if (text_.size() >= kChunk) Flush();
    line_start_ = text_.size();
  }
  // Spaces up to the column (counted from 0) of the line being built; one
  // space when the line already reaches it.
  void PadTo(std::size_t column) {
    const std::size_t at = text_.size() - line_start_;
    text_.append(at < column ? column - at : 1, ' ');
  }
  void Flush() {
    console_.Write(text_);
    text_.clear();
    line_start_ = 0;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  common::Console& console_;
  std::string text_;
  std::size_t line_start_ = 0;
};

}  // namespace disassembler
