#pragma once
// Intel HEX: its digit scanner, the parser of one record line and the
// writer of one data record. The loader reads it into its memory image; the
// disassembler reads it too, with the extended address records.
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

// The record that ends an Intel HEX file.
inline constexpr std::string_view kIntelEndRecord = ":00000001FF";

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
ParsedRecord ReadIntelRecord(std::string_view line);

// Parses one line and stores the bytes of a data record at its address
// minus `offset`. Records of any other type, the end record among them,
// store nothing and are not checked further.
RecordResult ParseIntelRecord(std::string_view line, std::uint16_t offset, MemoryImage& image);

// Appends one data record of 1 to 16 bytes at `address`, and CR LF.
void WriteIntelRecord(std::string& out, std::uint16_t address, std::span<const std::uint8_t> data);

}  // namespace common
