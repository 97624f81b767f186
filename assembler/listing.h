#pragma once
// The listing file: its header, the rows of each line of pass 2, and the
// symbol table. As an ObjectSink it takes a line's bytes, then writes the
// line's rows when the line is complete.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/diagnostics.h"
#include "assembler/expressions.h"
#include "assembler/object_code.h"
#include "assembler/text.h"
#include "common/file_system.h"
#include "common/hex_text.h"
#include "common/output_file.h"

namespace assembler {

class Listing final : public ObjectSink {
 public:
  // Creates the listing (an existing file of the name is replaced) and
  // writes its header for the base name.
  void Create(common::FileSystem& files, const std::string& name, std::string_view base_name);
  bool IsOpen() const { return file_.IsOpen(); }

  void PutByte(std::uint8_t value, std::uint16_t) override {
    // A line puts at most the bytes that ObjectBuffer holds.
    if (count_ < bytes_.size()) bytes_[count_++] = value;
  }
  // The rows of the line: the main row with its first three bytes, the
  // line's first error, and rows of three for the further bytes. Every line
  // of pass 2 has its rows, so the main row is written inline, in the pass
  // loop itself.
  [[gnu::always_inline]] inline void EndLine(const LineContext& line, const ObjectCode& code,
                                             std::uint16_t address) override;

  void WriteSymbolTable(const SymbolTable& symbols);
  void Close() { file_.Close(); }

 private:
  static constexpr std::string_view kCrLf = "\r\n";
  // The most that a row can take: the columns before the source text (the
  // line number, the address, three byte cells, the cycles) and a whole
  // source line with its line end.
  static constexpr std::size_t kRowRoom = 64 + kMaxSourceLine + 1 + kCrLf.size();
  static_assert(kRowRoom <= common::OutputFile::kMaxReserve);

  static char* WriteText(char* out, std::string_view text) {
    return std::copy_n(text.data(), text.size(), out);
  }
  // Three object-byte cells for the bytes from `first` (0-based) on, of the
  // line's `count` bytes.
  static char* WriteByteCells(char* out, const std::uint8_t* bytes, std::uint32_t count,
                              std::uint32_t first) {
    for (std::uint32_t i = first; i < first + 3; ++i) {
      if (i < count) {
        out = common::WriteHexByte(out, bytes[i]);
      } else {
        *out++ = ' ';
        *out++ = ' ';
      }
      *out++ = ' ';
    }
    return out;
  }
  // The rows after the main row, for a line with an error or more than three
  // bytes.
  void WriteFurtherRows(const Diagnostics& diagnostics, std::uint32_t count);

  common::OutputFile file_;
  std::array<std::uint8_t, kObjectBufferSize> bytes_{};  // the line's bytes so far
  std::uint32_t count_ = 0;
};

inline void Listing::EndLine(const LineContext& line, const ObjectCode& code,
                             std::uint16_t address) {
  const std::string_view source(line.scanner.SourceLine.data(), line.scanner.LineLength);
  const std::uint32_t count = count_;
  count_ = 0;

  // The row is built in place in the file's buffer: the columns before the
  // source text, the text, the line end.
  char* p = file_.Reserve(kRowRoom);
  p = WriteDecimal(p, line.run.LineNumber, 4);
  *p++ = ' ';
  p = common::WriteHexWord(p, address);
  *p++ = ' ';
  p = WriteByteCells(p, bytes_.data(), count, 0);
  if (code.LineCycles > 0) {
    *p++ = '[';
    p = WriteDecimal(p, static_cast<std::uint32_t>(code.LineCycles));
    *p++ = ']';
  } else {
    p = std::fill_n(p, 3, ' ');
  }
  *p++ = ' ';
  p = WriteShownLine(p, source);
  file_.Commit(WriteText(p, kCrLf));

  if (line.diagnostics.LineErrorCount > 0 || count > 3) {
    WriteFurtherRows(line.diagnostics, count);
  }
}

}  // namespace assembler
