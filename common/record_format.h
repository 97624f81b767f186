#pragma once
// The hex record formats as data: a row for each, with what the programs
// need of it, so that a program chooses its format once, from its options
// (quarbo, simload and peltix with -INTEL; bin reads the plain format only)
// or from the file's first record (qdis), and does not ask again.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/hex_record.h"
#include "common/intel_record.h"
#include "common/plain_record.h"

namespace common {

struct RecordFormat {
  // What qdis's source calls a hex file of this format.
  std::string_view name;
  // Parses one record line, with its blank appended (common/hex_record.h).
  ParsedRecord (*parse)(std::string_view record);
  // Appends one data record of 1 to 16 bytes at an address, and CR LF.
  void (*write)(std::string& out, std::uint16_t address, std::span<const std::uint8_t> data);
  // The line after the last record; empty when the format has none.
  std::string_view end_record;
  // What the console shows of the format: before "HEXFILE written..."
  // (quarbo), on the line before "DOWNLOAD OF :" (peltix); empty for none.
  std::string_view word;
  // How peltix sends the lines: each announced to the board's monitor and
  // acknowledged (true), or raw, back to back (false).
  bool acknowledged;
};

inline constexpr RecordFormat kPlainFormat = {
    .name = "plain hex",
    .parse = ParsePlainRecord,
    .write = WritePlainRecord,
    .end_record = {},
    .word = {},
    .acknowledged = true,
};

inline constexpr RecordFormat kIntelFormat = {
    .name = "Intel HEX",
    .parse = ParseIntelRecord,
    .write = WriteIntelRecord,
    .end_record = kIntelEndRecord,
    .word = "INTEL-",
    .acknowledged = false,
};

// The format that the -INTEL option chooses, and its absence.
constexpr const RecordFormat& RecordFormatFor(bool intel) {
  return intel ? kIntelFormat : kPlainFormat;
}

// The format of a file whose first record is `line`: an Intel HEX record
// begins with ":", a plain one never does.
constexpr const RecordFormat& RecordFormatOf(std::string_view line) {
  return RecordFormatFor(line.starts_with(':'));
}

}  // namespace common
