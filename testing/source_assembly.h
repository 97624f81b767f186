#pragma once
// Assembles a source text with quarbo's own line reader and both passes, in
// memory, and collects the object bytes of pass 2 at their addresses: the
// oracle of the disassembler's round trips (bytes in, source out, the same
// bytes back).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/memory_image.h"

namespace testing_support {

struct AssembledImage {
  // The bytes of pass 2 at their addresses; 0 where none was put.
  common::MemoryImage image;
  // Addresses that received a byte twice, and lines with errors.
  std::size_t overwritten = 0;
  std::uint32_t error_count = 0;
  // The console's text of the run (the errors with their lines).
  std::string console;
};

AssembledImage AssembleSource(std::string_view source);

}  // namespace testing_support
