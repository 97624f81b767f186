#include "common/plain_record.h"

#include "common/hex_text.h"

namespace common {
namespace {

// True when the character at `cursor` exists and is `c`.
bool At(std::string_view line, std::size_t cursor, char c) {
  return cursor < line.size() && line[cursor] == c;
}

}  // namespace

std::uint16_t ScanHex(std::string_view line, std::size_t& cursor) {
  std::uint16_t value = 0;
  while (cursor < line.size()) {
    int digit = RecordDigitValue(line[cursor]);
    if (digit < 0) break;
    value = static_cast<std::uint16_t>(value * 16 + digit);
    ++cursor;
  }
  return value;
}

ParsedRecord ParsePlainRecord(std::string_view line) {
  ParsedRecord record;
  std::size_t cursor = 0;
  auto count = static_cast<std::int16_t>(ScanHex(line, cursor));
  if (!At(line, cursor, ' ')) return record;
  ++cursor;
  record.address = ScanHex(line, cursor);
  if (!At(line, cursor, ':')) return record;
  ++cursor;
  record.address_read = true;

  RecordSum sum;
  for (std::int16_t i = 0; i < count; ++i) {
    std::uint16_t value = ScanHex(line, cursor);
    sum.Add(value);
    // Each field ends at its blank, so a line holds fewer fields than the
    // record has room for.
    if (!At(line, cursor, ' ') || record.count == record.data.size()) return record;
    record.data[record.count++] = static_cast<std::uint8_t>(value);
    ++cursor;
  }
  // The checksum field needs no separator: the line may end right after it,
  // and whatever follows its digits is not looked at.
  record.status =
      ScanHex(line, cursor) == sum.Value() ? RecordStatus::kOk : RecordStatus::kChecksumError;
  return record;
}

void WritePlainRecord(std::string& out, std::uint16_t address, std::span<const std::uint8_t> data) {
  AppendHexByte(out, static_cast<std::uint8_t>(data.size()));
  out.push_back(' ');
  AppendHexWord(out, address);
  out.push_back(':');
  RecordSum sum;
  for (std::uint8_t byte : data) {
    AppendHexByte(out, byte);
    out.push_back(' ');
    sum.Add(byte);
  }
  AppendHexWord(out, sum.Value());
  out.append("\r\n");
}

}  // namespace common
