#pragma once
// The line loop of the loader and the converter: every line of a hex file,
// with its blank appended (common/hex_record.h), parsed in the format chosen
// and stored into the image. What each record gave goes to the program's
// hooks, which write the program's own messages and decide whether the
// reading goes on.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/hex_record.h"
#include "common/memory_image.h"
#include "common/record_format.h"
#include "common/text_line.h"

namespace common {

class RecordHooks {
 public:
  virtual ~RecordHooks() = default;
  // Each record line (its blank appended) with what storing it gave, before
  // an error of it is dealt with.
  virtual void Stored(std::string_view /*record*/, const RecordResult& /*result*/) {}
  // A broken record, and a byte whose address lies above the image's top:
  // the reading ends after them.
  virtual void FormatError() = 0;
  virtual void AddressOverflow(std::uint16_t address) = 0;
  // A record whose checksum does not match; its bytes are stored. True to
  // go on with the next line, false to end the reading.
  virtual bool ChecksumError() = 0;
};

// Where the reading ended: after the last line (status kOk), or at the
// record whose error ended it.
struct LoadEnd {
  RecordResult result;
  // The line of that record, counted from 1; after the last line, the
  // number of lines.
  std::size_t line = 0;
};

// Reads the lines of `file`, open for reading, up to its end or an error
// that ends the reading, and stores their records at their addresses minus
// `offset`. A read error is the input/output error stop.
LoadEnd LoadRecords(TextReader& file, const RecordFormat& format, std::uint16_t offset,
                    MemoryImage& image, RecordHooks& hooks);

}  // namespace common
