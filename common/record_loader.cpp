#include "common/record_loader.h"

#include <string>

namespace common {

LoadEnd LoadRecords(TextReader& file, const RecordFormat& format, std::uint16_t offset,
                    MemoryImage& image, RecordHooks& hooks) {
  LoadEnd end;
  std::string record;
  while (file.ReadLine(record)) {
    ++end.line;
    AppendBlankTo(record);
    end.result = StoreRecord(format.parse(record), offset, image);
    hooks.Stored(record, end.result);
    switch (end.result.status) {
      case RecordStatus::kOk:
        break;
      case RecordStatus::kFormatError:
        hooks.FormatError();
        return end;
      case RecordStatus::kAddressOverflow:
        hooks.AddressOverflow(end.result.overflow_address);
        return end;
      case RecordStatus::kChecksumError:
        if (!hooks.ChecksumError()) return end;
        break;
    }
  }
  end.result = RecordResult{};
  return end;
}

}  // namespace common
