#pragma once
// Assembles a source text with quarbo's own line reader and both passes, in
// memory, and collects the object bytes of pass 2 at their addresses: the
// oracle of the disassembler's round trips (bytes in, source out, the same
// bytes back).

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

struct AssembledImage {
  std::array<std::uint8_t, 0x10000> bytes{};
  std::bitset<0x10000> present;
  // Addresses that received a byte twice, and lines with errors.
  std::size_t overwritten = 0;
  std::uint32_t error_count = 0;
  // The console's text of the run (the errors with their lines).
  std::string console;
};

AssembledImage AssembleSource(std::string_view source);

}  // namespace testing_support
