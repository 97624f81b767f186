#pragma once
// Reading the input into the image: a binary image (NAME.BIN, its bytes from
// address 0000 on, or from the -ORG address) or a hex file (NAME.HEX), in
// the plain hex format or in Intel HEX, told apart by its first record. The
// name may also be given without extension: NAME.HEX is tried, then
// NAME.BIN, then NAME itself as a hex file. Names are looked up without
// regard to case.

#include <string>
#include <string_view>

#include "common/file_system.h"
#include "common/hex_record.h"
#include "common/memory_image.h"
#include "common/record_format.h"

namespace disassembler {

enum class InputFormat { kBinary, kPlainHex, kIntelHex };

struct Input {
  std::string FileName;  // the file read, as the messages name it
  InputFormat Format = InputFormat::kBinary;
  common::MemoryImage Bytes;
};

// What the first comment line of the source calls the format.
std::string_view FormatName(InputFormat format);

// Reads the file of `files` that the (upper-cased) command-line word names;
// a binary image is loaded from `origin` on. On failure the result is false
// and `error` holds the message: the file's name and, for a record that
// cannot be used, the line number. A read error on an open file is the I/O
// error stop.
bool ReadInput(common::FileSystem& files, const std::string& name, Input& input, std::string& error,
               std::uint16_t origin = 0);

// The records of a hex file's lines, in the format of its first record.
// Each line may be as long as its format's longest record: an Intel HEX
// record of 255 data bytes (common::kLongestIntelLine), a plain line of
// common::kMaxLineLength characters, as every text line that the suite
// reads. The reader keeps the address base of Intel HEX's extended address
// records between lines.
class HexLoader {
 public:
  // Takes one line (without its line end; `cut` when the line went on past
  // what was read of it). False with `error` set for a line that holds no
  // usable record.
  bool Line(std::string_view line, common::MemoryImage& image, std::string& error,
            bool cut = false);
  // True once an Intel HEX end record was read: the lines after it are not
  // looked at.
  bool Ended() const { return ended_; }
  InputFormat Format() const;

 private:
  bool IntelRecord(const common::ParsedRecord& r, common::MemoryImage& image, std::string& error);

  std::string record_;  // a plain line as the parser takes it (common::AppendBlank)
  const common::RecordFormat* format_ = nullptr;  // once the first record is read
  std::uint32_t base_ = 0;                        // added to the addresses of Intel data records
  bool ended_ = false;
};

}  // namespace disassembler
