#pragma once
// Reading the input into the image: a binary image (NAME.BIN, its bytes from
// address 0000 on, or from the -ORG address) or a hex file (NAME.HEX), in the plain hex format or
// in Intel HEX, told apart by its first record. The name may also be given without extension:
// NAME.HEX is tried, then NAME.BIN, then NAME itself as a hex file. Names are looked up without
// regard to case.

#include <string>
#include <string_view>

#include "common/file_system.h"
#include "disassembler/image.h"

namespace disassembler {

enum class InputFormat { kBinary, kPlainHex, kIntelHex };

struct Input {
  std::string FileName;  // the file read, as the messages name it
  InputFormat Format = InputFormat::kBinary;
  Image Bytes;
};

// What the first comment line of the source calls the format.
const char* FormatName(InputFormat format);

// Reads the file of `files` that the (upper-cased) command-line word names;
// a binary image is loaded from `origin` on. On failure the result is false
// and `error` holds the message: the file's name and, for a record that
// cannot be used, the line number. A read error on an open file is the I/O
// error stop.
bool ReadInput(common::FileSystem& files, const std::string& name, Input& input, std::string& error,
               std::uint16_t origin = 0);

// The longest line of an Intel HEX file: a record of 255 data bytes. A line
// of the plain format holds at most common::kMaxLineLength characters, as
// every text line that the suite reads.
inline constexpr std::size_t kLongestIntelLine = 11 + 2 * 255;

// The records of a hex file's lines: the reader keeps the address base of
// Intel HEX's extended address records between lines.
class HexLoader {
 public:
  // Takes one line (without its line end; `cut` when the line went on past
  // what was read of it). False with `error` set for a line that holds no
  // usable record.
  bool Line(std::string_view line, Image& image, std::string& error, bool cut = false);
  // True once an Intel HEX end record was read: the lines after it are not
  // looked at.
  bool Ended() const { return ended_; }
  InputFormat Format() const { return format_; }

 private:
  bool PlainLine(std::string_view line, Image& image, std::string& error);
  bool IntelLine(std::string_view line, Image& image, std::string& error);

  std::string record_;  // the line as the record parsers take it (common::AppendBlank)
  bool format_known_ = false;
  InputFormat format_ = InputFormat::kPlainHex;
  std::uint32_t base_ = 0;  // added to the addresses of Intel data records
  bool ended_ = false;
};

}  // namespace disassembler
