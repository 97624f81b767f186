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
// that, so a line can never reach past it. The buffer is blank where no line
// has been written (it is blanked again after each piece is handed on), so
// that padding a line is a move of its end, and a copy of a fixed size may
// write blanks past a line's end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/console.h"
#include "common/hex_text.h"

namespace disassembler {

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
  // Hexadecimal numbers as quarbo reads them: two or four digits, a leading
  // 0 when the first is a letter, and the suffix H.
  void PutHex8(std::uint8_t value) {
    if (value >= 0xA0) Put('0');
    Hex2(value);
    Put('H');
  }
  void PutHex16(std::uint16_t value) {
    if (value >= 0xA000) Put('0');
    Hex4(value);
    Put('H');
  }
  // The first `length` characters of `text`, which holds at least 8: one
  // copy of a fixed size, which the compiler makes a single store.
  void Short(const char* text, std::size_t length) {
    std::memcpy(end, text, 8);
    end += length;
  }
  // A field of eight characters, such as a label or mnemonic padded with
  // blanks.
  void Field8(const char* field) {
    std::memcpy(end, field, 8);
    end += 8;
  }
  // Spaces up to the column (counted from 0); one space when the line
  // already reaches it. The output's buffer is blank wherever nothing has
  // been written yet, so the spaces are there already.
  void PadTo(std::size_t column) {
    char* to = start + column;
    if (end >= to) {
      *end++ = ' ';
      return;
    }
    end = to;
  }
};

class TextOutput {
 public:
  static constexpr std::size_t kMaxLine = 255;

  explicit TextOutput(common::Console& console)
      : console_(console), buffer_(new char[kChunk + kRoom]), used_(0) {
    std::memset(buffer_.get(), ' ', kChunk + kRoom);
  }
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  Line BeginLine() {
    char* at = buffer_.get() + used_;
    return {at, at};
  }
  // Ends the line with CR LF.
  void EndLine(Line line) {
    if (line.end - line.start > static_cast<std::ptrdiff_t>(kMaxLine)) {
      std::memset(line.start + kMaxLine, ' ',
                  static_cast<std::size_t>(line.end - line.start) - kMaxLine);
      line.end = line.start + kMaxLine;
    }
    line.Put('\r');
    line.Put('\n');
    used_ = static_cast<std::size_t>(line.end - buffer_.get());
    if (used_ >= kChunk) Flush();
  }
  // Hands on the lines ended so far.
  void Flush() {
    console_.Write({buffer_.get(), used_});
    std::memset(buffer_.get(), ' ', used_);
    used_ = 0;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  // Room past the last line for the fixed-size copies of a line's pieces.
  static constexpr std::size_t kRoom = 4 * kMaxLine + 64;
  common::Console& console_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_;
};

}  // namespace disassembler
