#pragma once
// Intel HEX: its record types, its digit scanner, the parser of one record
// line, the extended address records, and the writer of one data record.
// The loader reads it into its memory image (common::StoreRecord); the
// disassembler reads it too, with the extended address records
// (StoreIntelRecord).
//
// A line is ":CCAAAATTDD..DDSS": the count, the address, the record type,
// the data bytes and the checksum, two hexadecimal digits a byte, with no
// blanks.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/hex_record.h"
#include "common/memory_image.h"

namespace common {

// The record types beside the data record (common::kDataRecord): the end of
// the file, and the extended address records, which set the base address
// of the data records after them to a segment address times 16 (02) or to
// the upper 16 bits of a linear address (04).
inline constexpr std::uint16_t kEndRecord = 0x01;
inline constexpr std::uint16_t kSegmentAddressRecord = 0x02;
inline constexpr std::uint16_t kLinearAddressRecord = 0x04;

// The record that ends an Intel HEX file.
inline constexpr std::string_view kIntelEndRecord = ":00000001FF";

// The length of the line of a record of `count` data bytes: ":", the count,
// the address, the type, the data and the checksum.
constexpr std::size_t IntelLineLength(std::size_t count) { return 11 + 2 * count; }
// The longest line: a record of 255 data bytes.
inline constexpr std::size_t kLongestIntelLine = IntelLineLength(255);

// Reads a field of `n` characters at `cursor` (0-based) as hexadecimal digits
// of either case and advances the cursor past it. False, with nothing read,
// when the field does not fit into the line or holds a character that is no
// hexadecimal digit: such a record is a format error, never a wrong byte.
bool ScanHexField(std::string_view line, std::size_t& cursor, int n, std::uint16_t& value);

// Parses one Intel HEX line (blank appended, as for the plain format), of
// any record type: the data bytes and the checksum of every record are read.
// A line whose fields end before the record does (the appended blank is no
// field character), or whose fields hold a character that is no hexadecimal
// digit, is a format error.
ParsedRecord ParseIntelRecord(std::string_view line);

constexpr bool IsExtendedAddressRecord(std::uint16_t type) {
  return type == kSegmentAddressRecord || type == kLinearAddressRecord;
}
// The base address that an extended address record sets; false, with
// `base` as it was, when the record is of another type or does not hold the
// two bytes of an address.
bool ExtendedAddressBase(const ParsedRecord& record, std::uint32_t& base);

// Stores a data record at `base` (what the extended address records before
// it set) plus its address; false when a byte would lie above the image's
// top. Without a base the address wraps from FFFF to 0000 within the record,
// as quarbo writes such a record; with one, a record that does not fit is
// refused whole, nothing stored. A record of any other type stores nothing.
bool StoreIntelRecord(const ParsedRecord& record, std::uint32_t base, MemoryImage& image);

// Appends one data record of 1 to 16 bytes at `address`, and CR LF.
void WriteIntelRecord(std::string& out, std::uint16_t address, std::span<const std::uint8_t> data);

}  // namespace common
