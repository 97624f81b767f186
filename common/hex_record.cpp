#include "common/hex_record.h"

#include <algorithm>
#include <span>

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
  result.status = record.status;
  const std::span<const std::uint8_t> data(record.data.data(), record.count);
  if (address + data.size() <= std::size_t{image.Top} + 1) {
    image.Store(address, data);  // the whole record below the top, as most are
    return result;
  }
  // Else in runs: the part up to the top and, where the top is FFFF, the
  // part from 0000 on.
  std::size_t stored = 0;
  while (stored < record.count) {
    if (address > image.Top) {
      result.status = RecordStatus::kAddressOverflow;
      result.overflow_address = address;
      return result;
    }
    const std::size_t run =
        std::min<std::size_t>(record.count - stored, std::size_t{image.Top} + 1 - address);
    image.Store(address, data.subspan(stored, run));
    stored += run;
    address = static_cast<std::uint16_t>(address + run);
  }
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
