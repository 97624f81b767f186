#include "common/hex_record.h"

#include "common/hex_text.h"
#include "common/text_line.h"

namespace common {

void AppendBlankTo(std::string& record) {
  if (record.size() < kMaxLineLength) record.push_back(' ');
}

std::string AppendBlank(std::string_view line) {
  std::string record(line);
  AppendBlankTo(record);
  return record;
}

RecordResult StoreRecord(const ParsedRecord& record, std::uint16_t offset, MemoryImage& image) {
  RecordResult result;
  if (!record.address_read) {
    result.status = RecordStatus::kFormatError;
    return result;
  }
  std::uint16_t address = static_cast<std::uint16_t>(record.address - offset);
  result.address_read = true;
  result.address = address;
  if (record.type != kDataRecord) return result;
  for (std::uint16_t i = 0; i < record.count; ++i) {
    if (!image.Store(address, record.data[i])) {
      result.status = RecordStatus::kAddressOverflow;
      result.overflow_address = address;
      return result;
    }
    address = static_cast<std::uint16_t>(address + 1);
  }
  result.status = record.status;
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
