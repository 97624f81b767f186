// The reader of Intel HEX that the loader uses, over each input as a hex file.

#include "common/record_format.h"
#include "fuzz/record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunRecordFile(data, size, common::kIntelFormat);
}
