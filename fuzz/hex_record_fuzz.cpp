// Runs both hex record parsers over each input: the first byte picks the
// format and the load offset, the rest is split into lines as a hex file
// would be (up to 255 characters each, one blank appended).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/memory_image.h"
#include "common/plain_record.h"
#include "common/text_line.h"
#include "loader/intel_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool intel = (data[0] & 1) != 0;
  const std::uint16_t offset = (data[0] & 2) != 0 ? 0x8000 : 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  common::MemoryImage image;
  image.Clear();
  while (!rest.empty()) {
    std::size_t end = rest.find('\r');
    std::string_view line = rest.substr(0, end);
    if (line.size() > common::kMaxLineLength) line = line.substr(0, common::kMaxLineLength);
    std::string record = common::AppendBlank(line);
    common::RecordResult r = intel ? loader::ParseIntelRecord(record, offset, image)
                                   : common::ParsePlainRecord(record, offset, image);
    if (r.status == common::RecordStatus::kAddressOverflow &&
        r.overflow_address <= common::kTopImageAddress) {
      std::abort();
    }
    if (image.HighestAddress > common::kTopImageAddress) std::abort();
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return 0;
}
