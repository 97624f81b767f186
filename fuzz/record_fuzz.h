#pragma once
// What the two hex record targets share: each input is a whole hex file,
// read line by line with the programs' own line reader, and every line is
// handed (blank appended) to a record parser and stored into the loader's
// image, once for each of a few load offsets, with a fresh image for each
// offset. What must hold for any file
// is checked after every line; a violation aborts, which the fuzzer reports.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/hex_record.h"
#include "common/memory_image.h"
#include "common/record_format.h"
#include "common/text_line.h"
#include "testing/console_doubles.h"
#include "testing/memory_file_system.h"

namespace fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline void CheckRecord(std::string_view record, const common::RecordResult& r,
                        const common::MemoryImage& image, std::uint16_t highest_before) {
  Check(image.HighestAddress <= common::kTopImageAddress);
  Check(image.HighestAddress >= highest_before);
  if (!r.address_read) Check(image.HighestAddress == highest_before);
  if (r.status == common::RecordStatus::kAddressOverflow) {
    Check(r.address_read && r.overflow_address > common::kTopImageAddress);
  }
  testing_support::StringConsole echo;
  common::WriteRecordEcho(echo, record, r);
  const std::string& text = echo.Text();
  Check(text.compare(0, 2, "<<") == 0 && text.compare(2, record.size(), record) == 0);
  Check(text.compare(2 + record.size(), 2, ">>") == 0);
  Check(text.size() == 4 + record.size() + (r.address_read ? 12 : 0));
}

// Runs the parser of `format` over every line of the file `data`.
inline int RunRecordFile(const std::uint8_t* data, std::size_t size,
                         const common::RecordFormat& format) {
  // A file in memory, which the line reader takes in blocks exactly as it
  // takes a file on disk, buffer refills included.
  testing_support::MemoryFileSystem files;
  files.WriteFile("HEXFILE", std::string(reinterpret_cast<const char*>(data), size));
  auto reader = std::make_unique<common::TextReader>();
  auto image = std::make_unique<common::MemoryImage>();
  image->Top = common::kTopImageAddress;
  std::string line;
  for (std::uint16_t offset : {0x0000, 0x8000, 0x7FF0}) {
    if (!reader->Open(files, "HEXFILE")) break;
    image->Clear();
    while (reader->ReadLine(line)) {
      Check(line.size() <= common::kMaxLineLength);
      std::string record = common::AppendBlank(line);
      Check(record.size() <= common::kMaxLineLength);
      std::uint16_t highest_before = image->HighestAddress;
      common::RecordResult r = common::StoreRecord(format.parse(record), offset, *image);
      CheckRecord(record, r, *image, highest_before);
    }
    reader->Close();
  }
  return 0;
}

}  // namespace fuzz
