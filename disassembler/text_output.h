#pragma once
// The source text on its way to the console: lines are built straight into
// a large buffer and handed on in pieces of 64 KiB, so that writing a whole
// image takes few system calls. A console that cannot take them ends the run
// with the I/O error stop.
//
// A line is built through a Line, which the writer keeps as a local value so
// that its position stays in a register. Every line the writer builds is
// shorter than kMaxLine, the longest line the assembler reads whole; EndLine
// cuts a longer one there, and the buffer always has room for four times
// that, so a line can never reach past it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/console.h"
#include "common/hex_text.h"

namespace disassembler {

namespace text_tables {

template <std::size_t N>
constexpr std::array<char, N> BuildBlanks() {
  std::array<char, N> blanks{};
  blanks.fill(' ');
  return blanks;
}

}  // namespace text_tables

// The characters of one line, written from `end` on.
struct Line {
  char* start;
  char* end;

  void Put(char c) { *end++ = c; }
  void Text(std::string_view text) {
    std::memcpy(end, text.data(), text.size());
    end += text.size();
  }
  // Two or four hexadecimal digits, upper case, leading zeros written.
  void Hex2(std::uint8_t value) { end = common::WriteHexByte(end, value); }
  void Hex4(std::uint16_t value) { end = common::WriteHexWord(end, value); }
  // A field of eight characters, such as a label or mnemonic padded with
  // blanks.
  void Field8(const char* field) {
    std::memcpy(end, field, 8);
    end += 8;
  }
  // Spaces up to the column (counted from 0, at most kMaxPad); one space
  // when the line already reaches it.
  static constexpr std::size_t kMaxPad = 48;
  void PadTo(std::size_t column) {
    char* to = start + column;
    if (end >= to) {
      *end++ = ' ';
      return;
    }
    // A copy of a fixed size from a row of blanks, which the compiler makes
    // a few wide stores (a memset may become a string instruction, slow to
    // start for so few bytes).
    std::memcpy(end, kBlanks.data(), kMaxPad);
    end = to;
  }

  static constexpr std::array<char, kMaxPad> kBlanks = text_tables::BuildBlanks<kMaxPad>();
};

class TextOutput {
 public:
  static constexpr std::size_t kMaxLine = 255;

  explicit TextOutput(common::Console& console)
      : console_(console), buffer_(new char[kChunk + kRoom]), used_(0) {}
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  Line BeginLine() {
    char* at = buffer_.get() + used_;
    return {at, at};
  }
  // Ends the line with CR LF.
  void EndLine(Line line) {
    if (line.end - line.start > static_cast<std::ptrdiff_t>(kMaxLine))
      line.end = line.start + kMaxLine;
    line.Put('\r');
    line.Put('\n');
    used_ = static_cast<std::size_t>(line.end - buffer_.get());
    if (used_ >= kChunk) Flush();
  }
  // Hands on the lines ended so far.
  void Flush() {
    console_.Write({buffer_.get(), used_});
    used_ = 0;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  static constexpr std::size_t kRoom = 4 * kMaxLine;
  common::Console& console_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_;
};

}  // namespace disassembler
