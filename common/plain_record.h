#pragma once
// The plain hex format, quarbo's own: its digit scanner, the parser of one
// record line and the writer of one record. The loader and the converter
// read it into their memory image; the disassembler reads it too. The
// parser only reports what it found (common::StoreRecord stores it); each
// program prints its own messages and decides what an error does (the
// programs differ there and in the address offset).
//
// A line is "CC AAAA:DD DD .. DD SSSS": the count, one blank, the address,
// ":", each data byte followed by one blank, and the 16-bit sum of the data
// bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/hex_record.h"

namespace common {

// Reads hexadecimal digits of either case at `cursor` (0-based) and leaves
// the cursor on the first other character (or at the end of the line). Of a
// longer run of digits only the last four count; without a digit the value is
// 0 and the cursor stays.
std::uint16_t ScanHex(std::string_view line, std::size_t& cursor);

// Parses one line of the plain hex format (blank appended). A count of 8000
// or more (negative as a 16-bit signed number) stands for no data bytes. A
// data item of more than two digits gives its low byte and adds its whole
// value to the sum.
// The data bytes before a failing field are in the record, to be stored.
ParsedRecord ParsePlainRecord(std::string_view line);

// Appends one record of 1 to 16 data bytes at `address`, and CR LF.
void WritePlainRecord(std::string& out, std::uint16_t address, std::span<const std::uint8_t> data);

}  // namespace common
