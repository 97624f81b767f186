// The disassembler's round trip over any image: the input's first byte
// chooses the format and the names, its next two the address the image
// starts at (its first entry point), and the rest are the image's bytes;
// in the sparse form they come in pairs of a gap (0 to 3 addresses without a
// byte) and a byte. The source must assemble back to the same image.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "testing/round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const auto format =
      (flags & 1) ? disassembler::InputFormat::kBinary : disassembler::InputFormat::kIntelHex;
  const bool names = (flags & 2) != 0;
  const bool sparse = (flags & 4) != 0;
  auto address = static_cast<std::uint16_t>(data[1] << 8 | data[2]);
  const std::vector<std::uint16_t> entries = {address};

  auto image = std::make_unique<disassembler::Image>();
  for (std::size_t i = 3; i < size && i - 3 < disassembler::kAddressSpace; ++i) {
    if (sparse) {
      address = static_cast<std::uint16_t>(address + (data[i] & 3));
      if (++i == size) break;
    }
    image->Store(address, data[i]);
    address = static_cast<std::uint16_t>(address + 1);
  }
  testing_support::RoundTrip r =
      testing_support::DisassembleAndAssemble(*image, format, names, entries);
  if (!r.problem.empty()) {
    std::fprintf(stderr, "%s\n", r.problem.c_str());
    std::abort();
  }
  return 0;
}
