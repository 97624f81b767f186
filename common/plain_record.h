#pragma once
// The reader of the plain hex format, shared by the loader and the converter:
// the digit scanner and the parser of one record line. The parser only
// reports what it found; each program prints its own messages and decides
// what an error does (the two differ there and in the address offset).
//
// A record line, as the parser takes it, is the line read from the file with
// one blank appended (when it fits within the 255-character line limit), so
// that the last data item of a well-formed line is followed by its separator.
// Nothing past the end of that text is ever read: a record that needs more
// characters than the line holds is a format error.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/memory_image.h"

namespace common {

// The line read with one blank appended, unless it already holds the maximum
// of 255 characters.
std::string AppendBlank(std::string_view line);

// Reads upper-case hexadecimal digits at `cursor` (0-based) and leaves the
// cursor on the first other character (or at the end of the line). Of a
// longer run of digits only the last four count; without a digit the value is
// 0 and the cursor stays.
std::uint16_t ScanHex(std::string_view line, std::size_t& cursor);

enum class RecordStatus {
  kOk,
  kFormatError,      // a separator is missing or wrong, or the line ended early
  kAddressOverflow,  // a byte's address lies above 7FFF; see overflow_address
  kChecksumError,    // every byte was stored, but the checksum does not match
};

struct RecordResult {
  RecordStatus status = RecordStatus::kOk;
  // True once the record's address was read; the programs then show it
  // after the echo of the line.
  bool address_read = false;
  // The record's address, after the offset was subtracted.
  std::uint16_t address = 0;
  // The address of the byte that did not fit into the image.
  std::uint16_t overflow_address = 0;
};

// Parses one line of the plain hex format (blank appended) and stores its
// bytes at the record's address minus `offset` (16-bit, wrapping). Bytes
// before a failing field stay stored. A count of 8000 or more (negative as a
// 16-bit signed number) stands for no data bytes.
RecordResult ParsePlainRecord(std::string_view line, std::uint16_t offset, MemoryImage& image);

// The console echo of a parsed record line (of either format): "<<", the
// line, ">>", and then, when the record's address was read, "EPROM @" with
// the address and a line end.
void WriteRecordEcho(Console& console, std::string_view line, const RecordResult& result);

}  // namespace common
