/*
 * Turns one line of Intel HEX text into bytes of the memory image. ParseIntelRecord walks the line
 * with one cursor, which ScanHexField moves from field to field. Data bytes are stored as they are
 * read and the checksum is judged last, so a record refused late has already left bytes in the
 * image.
 */
#include "loader/intel_record.h"

namespace loader {

bool ScanHexField(std::string_view line, std::size_t& cursor, int n, std::uint16_t& value) {
  // The first test keeps the unsigned subtraction from wrapping.
  if (cursor > line.size() || line.size() - cursor < static_cast<std::size_t>(n)) return false;
  value = 0;
  for (int i = 0; i < n; ++i) {
    int code = static_cast<unsigned char>(line[cursor++]);
    int digit = (code >= '0' && code <= '9') ? code - '0' : code - 55;
    // A character below code 55 that is no digit counts negative, a blank -23, and the cast wraps
    // the result into 16 bits.
    value = static_cast<std::uint16_t>(value * 16 + digit);
  }
  return true;
}

common::RecordResult ParseIntelRecord(std::string_view line, std::uint16_t offset,
                                      common::MemoryImage& image) {
  common::RecordResult result;
  // Preset for the early returns below.
  result.status = common::RecordStatus::kFormatError;
  // The fields lie before the blank that was appended to the line.
  std::string_view fields = line;
  if (!fields.empty() && fields.back() == ' ') fields.remove_suffix(1);
  if (fields.empty() || fields[0] != ':') return result;
  std::size_t cursor = 1;
  std::uint16_t count, address, type;
  if (!ScanHexField(fields, cursor, 2, count) || !ScanHexField(fields, cursor, 4, address) ||
      !ScanHexField(fields, cursor, 2, type)) {
    return result;
  }
  // Summed before the offset is subtracted, since the checksum covers the address as written.
  auto sum = static_cast<std::uint16_t>((address >> 8) + (address & 0xFF) + count + type);
  address = static_cast<std::uint16_t>(address - offset);
  result.address_read = true;
  result.address = address;
  if (type != 0) {
    result.status = common::RecordStatus::kOk;
    return result;
  }
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint16_t value;
    if (!ScanHexField(fields, cursor, 2, value)) return result;
    sum = static_cast<std::uint16_t>(sum + value);
    if (!image.Store(address, static_cast<std::uint8_t>(value))) {
      result.status = common::RecordStatus::kAddressOverflow;
      result.overflow_address = address;
      return result;
    }
    address = static_cast<std::uint16_t>(address + 1);
  }
  std::uint16_t checksum;
  if (!ScanHexField(fields, cursor, 2, checksum)) return result;
  sum = static_cast<std::uint16_t>(sum + checksum);
  // For :0100000002FD the sum is 01 + 02 + FD = 100H, whose low byte is 0.
  result.status = (sum & 0xFF) == 0 ? common::RecordStatus::kOk
                                    : common::RecordStatus::kChecksumError;
  return result;
}

}  // namespace loader
