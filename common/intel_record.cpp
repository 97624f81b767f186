#include "common/intel_record.h"

#include <algorithm>
#include <array>

#include "common/hex_text.h"

namespace common {
namespace {

// What each character counts as a digit of a field: "0" to "9" 0 to 9,
// every other character its code minus 55.
constexpr std::array<std::int16_t, 256> BuildFieldDigits() {
  std::array<std::int16_t, 256> digits{};
  for (int code = 0; code < 256; ++code) {
    digits[code] = static_cast<std::int16_t>(code >= '0' && code <= '9' ? code - '0' : code - 55);
  }
  return digits;
}

constexpr std::array<std::int16_t, 256> kFieldDigit = BuildFieldDigits();

// The value of the `n` characters at `at`, which the caller has found to be
// within the line.
std::uint16_t FieldValue(const char* at, int n) {
  std::uint16_t value = 0;
  for (int i = 0; i < n; ++i) {
    value = static_cast<std::uint16_t>(value * 16 + kFieldDigit[static_cast<unsigned char>(at[i])]);
  }
  return value;
}

}  // namespace

bool ScanHexField(std::string_view line, std::size_t& cursor, int n, std::uint16_t& value) {
  if (cursor > line.size() || line.size() - cursor < static_cast<std::size_t>(n)) return false;
  value = FieldValue(line.data() + cursor, n);
  cursor += static_cast<std::size_t>(n);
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
  // The data bytes the line holds, up to the count (and the room of the
  // record); a line that holds fewer ends here, with those it holds.
  const std::size_t held =
      std::min({std::size_t{count}, (fields.size() - cursor) / 2, record.data.size()});
  for (std::size_t i = 0; i < held; ++i, cursor += 2) {
    const std::uint16_t value = FieldValue(fields.data() + cursor, 2);
    sum.Add(value);
    record.data[i] = static_cast<std::uint8_t>(value);
  }
  record.count = static_cast<std::uint16_t>(held);
  if (held < count) return record;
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
