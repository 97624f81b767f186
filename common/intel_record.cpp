#include "common/intel_record.h"

#include "common/hex_text.h"

namespace common {

bool ScanHexField(std::string_view line, std::size_t& cursor, int n, std::uint16_t& value) {
  if (cursor > line.size() || line.size() - cursor < static_cast<std::size_t>(n)) return false;
  value = 0;
  for (int i = 0; i < n; ++i) {
    int code = static_cast<unsigned char>(line[cursor++]);
    int digit = (code >= '0' && code <= '9') ? code - '0' : code - 55;
    value = static_cast<std::uint16_t>(value * 16 + digit);
  }
  return true;
}

ParsedRecord ReadIntelRecord(std::string_view line) {
  ParsedRecord record;
  // The fields lie before the blank that was appended to the line.
  std::string_view fields = line;
  if (!fields.empty() && fields.back() == ' ') fields.remove_suffix(1);
  if (fields.empty() || fields[0] != ':') return record;
  std::size_t cursor = 1;
  std::uint16_t count, type;
  if (!ScanHexField(fields, cursor, 2, count) || !ScanHexField(fields, cursor, 4, record.address) ||
      !ScanHexField(fields, cursor, 2, type)) {
    return record;
  }
  record.address_read = true;
  record.type = type;
  RecordSum sum;
  sum.Add(record.address >> 8);
  sum.Add(record.address & 0xFF);
  sum.Add(count);
  sum.Add(type);
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint16_t value;
    if (!ScanHexField(fields, cursor, 2, value) || record.count == record.data.size()) {
      return record;
    }
    sum.Add(value);
    record.data[record.count++] = static_cast<std::uint8_t>(value);
  }
  std::uint16_t checksum;
  if (!ScanHexField(fields, cursor, 2, checksum)) return record;
  sum.Add(checksum);
  record.status = sum.ZeroModulo256() ? RecordStatus::kOk : RecordStatus::kChecksumError;
  return record;
}

RecordResult ParseIntelRecord(std::string_view line, std::uint16_t offset, MemoryImage& image) {
  return StoreRecord(ReadIntelRecord(line), offset, image);
}

void WriteIntelRecord(std::string& out, std::uint16_t address, std::span<const std::uint8_t> data) {
  const auto count = static_cast<std::uint8_t>(data.size());
  out.push_back(':');
  AppendHexByte(out, count);
  AppendHexWord(out, address);
  out.append("00");
  RecordSum sum;
  sum.Add(count);
  sum.Add(address >> 8);
  sum.Add(address & 0xFF);
  for (std::uint8_t byte : data) {
    AppendHexByte(out, byte);
    sum.Add(byte);
  }
  AppendHexByte(out, sum.TwosComplement());
  out.append("\r\n");
}

}  // namespace common
