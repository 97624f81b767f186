#include "common/plain_record.h"

#include "common/hex_text.h"
#include "common/text_line.h"

namespace common {
namespace {

// True when the character at `cursor` exists and is `c`.
bool At(std::string_view line, std::size_t cursor, char c) {
  return cursor < line.size() && line[cursor] == c;
}

}  // namespace

std::string AppendBlank(std::string_view line) {
  std::string record(line);
  if (record.size() < kMaxLineLength) record.push_back(' ');
  return record;
}

std::uint16_t ScanHex(std::string_view line, std::size_t& cursor) {
  std::uint16_t value = 0;
  while (cursor < line.size()) {
    int digit = HexDigitValue(line[cursor]);
    if (digit < 0) break;
    value = static_cast<std::uint16_t>(value * 16 + digit);
    ++cursor;
  }
  return value;
}

RecordResult ParsePlainRecord(std::string_view line, std::uint16_t offset, MemoryImage& image) {
  RecordResult result;
  std::size_t cursor = 0;
  auto count = static_cast<std::int16_t>(ScanHex(line, cursor));
  if (!At(line, cursor, ' ')) {
    result.status = RecordStatus::kFormatError;
    return result;
  }
  ++cursor;
  std::uint16_t address = ScanHex(line, cursor);
  if (!At(line, cursor, ':')) {
    result.status = RecordStatus::kFormatError;
    return result;
  }
  ++cursor;
  address = static_cast<std::uint16_t>(address - offset);
  result.address_read = true;
  result.address = address;

  std::uint16_t sum = 0;
  for (std::int16_t i = 0; i < count; ++i) {
    std::uint16_t value = ScanHex(line, cursor);
    sum = static_cast<std::uint16_t>(sum + value);
    if (!At(line, cursor, ' ')) {
      result.status = RecordStatus::kFormatError;
      return result;
    }
    if (!image.Store(address, static_cast<std::uint8_t>(value))) {
      result.status = RecordStatus::kAddressOverflow;
      result.overflow_address = address;
      return result;
    }
    address = static_cast<std::uint16_t>(address + 1);
    ++cursor;
  }
  // The checksum field needs no separator: the line may end right after it,
  // and whatever follows its digits is not looked at.
  if (ScanHex(line, cursor) != sum) result.status = RecordStatus::kChecksumError;
  return result;
}

void WriteRecordEcho(Console& console, std::string_view line, const RecordResult& result) {
  std::string echo = "<<";
  echo.append(line);
  echo.append(">>");
  if (result.address_read) {
    echo.append("EPROM @");
    AppendHexWord(echo, result.address);
    echo.push_back('\n');
  }
  console.Write(echo);
}

}  // namespace common
