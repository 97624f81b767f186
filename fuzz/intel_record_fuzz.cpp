// The loader's reader of Intel HEX, over each input as a hex file.

#include "fuzz/record_fuzz.h"
#include "loader/intel_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunRecordFile(data, size, loader::ParseIntelRecord);
}
