#pragma once
// What the hex record formats share, each of which has its own unit with
// its record parser and writer (common/plain_record.h, common/intel_record.h),
// and a row in the table of formats (common/record_format.h): the record as
// a parser finds it, the checksum arithmetic, the storing of a record into a
// memory image, and the console echo of a record line.
//
// A record line, as the parsers take it, is the line read from the file with
// one blank appended (when it fits within the 255-character line limit), so
// that the last field of a well-formed line is followed by a separator.
// Nothing past the end of that text is ever read: a record that needs more
// characters than the line holds is a format error.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/memory_image.h"

namespace common {

// The value of each character as a hexadecimal digit of a record, "0" to
// "9", "A" to "F" or "a" to "f" (other tools write lower case); -1 for any
// other character.
inline constexpr std::array<std::int8_t, 256> kRecordDigits = [] {
  std::array<std::int8_t, 256> digits{};
  for (int c = 0; c < 256; ++c) {
    digits[c] = static_cast<std::int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                : -1);
  }
  return digits;
}();

inline int RecordDigitValue(char c) { return kRecordDigits[static_cast<unsigned char>(c)]; }

// The line read with one blank appended, unless it already holds the maximum
// of 255 characters.
std::string AppendBlank(std::string_view line);
// The same in place, for a reader that keeps one buffer for every line.
void AppendBlankTo(std::string& record);

// The running sum of a record's values, in 16 bits. The plain format's
// checksum is the sum of the data values; Intel HEX's is the low byte of the
// two's complement of the sum of the count, the address bytes, the type and
// the data bytes, so that all bytes of a record, checksum included, add up
// to 0 modulo 256.
class RecordSum {
 public:
  void Add(std::uint16_t value) { sum_ = static_cast<std::uint16_t>(sum_ + value); }
  std::uint16_t Value() const { return sum_; }
  std::uint8_t TwosComplement() const { return static_cast<std::uint8_t>(0 - sum_); }
  bool ZeroModulo256() const { return (sum_ & 0xFF) == 0; }

 private:
  std::uint16_t sum_ = 0;
};

enum class RecordStatus {
  kOk,
  kFormatError,      // a separator is missing or wrong, or the line ended early
  kAddressOverflow,  // a byte's address lies above the image's top; see overflow_address
  kChecksumError,    // every byte was read, but the checksum does not match
};

// The type of a data record; a plain-format record is always one, Intel HEX
// has others (common/intel_record.h).
inline constexpr std::uint16_t kDataRecord = 0x00;

// A record as its parser found it.
struct ParsedRecord {
  // kOk, kFormatError or kChecksumError: what the whole line gave.
  RecordStatus status = RecordStatus::kFormatError;
  // True once the fields before the data (count, address and, in Intel HEX,
  // the type) were read; address and type are then the record's.
  bool address_read = false;
  std::uint16_t address = 0;
  std::uint16_t type = kDataRecord;  // Intel HEX record type
  // The data bytes read, in order: all of them unless the line broke off,
  // and then those before the break.
  std::uint16_t count = 0;
  std::array<std::uint8_t, 256> data{};
};

// What storing a record into a memory image gave.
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

// Stores the data bytes of a data record at its address minus `offset`
// (16-bit, wrapping, also from FFFF to 0000 within the record), in order, up
// to the first that falls above the image's top. A record of another type
// stores nothing, and its data and checksum are not looked at.
RecordResult StoreRecord(const ParsedRecord& record, std::uint16_t offset, MemoryImage& image);

// The console echo of a parsed record line (of either format): "<<", the
// line, ">>", and then, when the record's address was read, "EPROM @" with
// the address and a line end.
void WriteRecordEcho(Console& console, std::string_view line, const RecordResult& result);

}  // namespace common
