#pragma once
// The loader's reader of Intel HEX lines.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/memory_image.h"
#include "common/plain_record.h"

namespace loader {

// Reads a field of `n` characters at `cursor` (0-based) as hexadecimal digits
// and advances the cursor past it. The characters are not checked: "0" to "9"
// count 0 to 9 and every other character its code minus 55 ("A" to "F" give
// 10 to 15, "a" gives 42), in 16 bits; the record's checksum test catches
// such a field. False, with nothing read, when the field does not fit into
// the line.
bool ScanHexField(std::string_view line, std::size_t& cursor, int n, std::uint16_t& value);

// Parses one Intel HEX line (blank appended, as for the plain format) and
// stores the bytes of a data record at its address minus `offset`. Records
// of any other type, the end record among them, store nothing and are not
// checked further. A line whose fields end before the record does (the
// appended blank is no field character) is a format error.
common::RecordResult ParseIntelRecord(std::string_view line, std::uint16_t offset,
                                      common::MemoryImage& image);

}  // namespace loader
