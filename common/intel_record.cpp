#include "common/intel_record.h"

#include <algorithm>

#include "common/hex_text.h"

namespace common {
namespace {

// The value of the `n` characters at `at`, which the caller has found to be
// within the line; -1 when one of them is no hexadecimal digit.
int FieldValue(const char* at, int n) {
  int value = 0;
  int others = 0;  // below 0 once a character is no digit
  for (int i = 0; i < n; ++i) {
    const int digit = RecordDigitValue(at[i]);
    others |= digit;
    value = value * 16 + (digit & 0x0F);
  }
  return others < 0 ? -1 : value;
}

}  // namespace

bool ScanHexField(std::string_view line, std::size_t& cursor, int n, std::uint16_t& value) {
  if (cursor > line.size() || line.size() - cursor < static_cast<std::size_t>(n)) return false;
  const int field = FieldValue(line.data() + cursor, n);
  if (field < 0) return false;
  value = static_cast<std::uint16_t>(field);
  cursor += static_cast<std::size_t>(n);
  return true;
}

ParsedRecord ParseIntelRecord(std::string_view line) {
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
  // The data bytes the line holds, up to the count (and the room of the
  // record); a line that holds fewer, or a character that is no digit, ends
  // the record there, with the bytes before it.
  const std::size_t held =
      std::min({std::size_t{count}, (fields.size() - cursor) / 2, record.data.size()});
  std::size_t read = 0;
  for (; read < held; ++read, cursor += 2) {
    const int value = FieldValue(fields.data() + cursor, 2);
    if (value < 0) break;
    sum.Add(static_cast<std::uint16_t>(value));
    record.data[read] = static_cast<std::uint8_t>(value);
  }
  record.count = static_cast<std::uint16_t>(read);
  if (read < count) return record;
  std::uint16_t checksum;
  if (!ScanHexField(fields, cursor, 2, checksum)) return record;
  sum.Add(checksum);
  record.status = sum.ZeroModulo256() ? RecordStatus::kOk : RecordStatus::kChecksumError;
  return record;
}

bool ExtendedAddressBase(const ParsedRecord& record, std::uint32_t& base) {
  if (!IsExtendedAddressRecord(record.type) || record.count != 2) return false;
  const std::uint32_t value = std::uint32_t{record.data[0]} << 8 | record.data[1];
  base = record.type == kSegmentAddressRecord ? value << 4 : value << 16;
  return true;
}

bool StoreIntelRecord(const ParsedRecord& record, std::uint32_t base, MemoryImage& image) {
  if (base != 0 && record.count > 0 &&
      base + record.address + record.count > std::uint32_t{image.Top} + 1) {
    return false;
  }
  // Below the top, the base is the same as an offset of its two's complement:
  // the 16-bit sum does not wrap.
  return StoreRecord(record, static_cast<std::uint16_t>(0 - base), image).status !=
         RecordStatus::kAddressOverflow;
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
