// The disassembler's round trip over any image: the input's first byte
// chooses the format and the names, whether a control file, a vector table
// of its own and more vectors come with it, its next two the address the
// image starts at (its first entry point); then come the control file's
// directives (four bytes each: the kind, an address in the image, a length)
// and the vector table's address, and the rest are the image's bytes; in
// the sparse form they come in pairs of a gap (0 to 3 addresses without a
// byte) and a byte. The source must assemble back to the same image.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/hex_text.h"
#include "disassembler/control_file.h"
#include "testing/round_trip.h"

namespace {

// One directive of a control file from four bytes: what, where (from the
// image's start), how far.
std::string Directive(const std::uint8_t* four, std::uint16_t start, int n) {
  const auto at = static_cast<std::uint16_t>(start + (four[1] << 8 | four[2]) % 512);
  const auto to = static_cast<std::uint16_t>(at + four[3] % 32);
  const std::string range = common::HexWord(at) + "-" + common::HexWord(to < at ? at : to);
  switch (four[0] % 8) {
    case 0:
      return "CODE " + common::HexWord(at);
    case 1:
      return "DATA " + range;
    case 2:
      return "TEXT " + range;
    case 3:
      return "WORDS " + range;
    case 4:
      return "IWORDS " + range;
    case 5:
      return "LABEL " + common::HexWord(at) + " N" + std::to_string(n);
    case 6:
      return "COMMENT " + common::HexWord(at) + " comment " + std::to_string(four[3]);
    default:
      return "LABEL " + common::HexWord(static_cast<std::uint16_t>(four[1] << 8 | four[2])) +
             " OUT" + std::to_string(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const auto format =
      (flags & 1) ? disassembler::InputFormat::kBinary : disassembler::InputFormat::kIntelHex;
  const bool names = (flags & 2) != 0;
  const bool sparse = (flags & 4) != 0;
  auto address = static_cast<std::uint16_t>(data[1] << 8 | data[2]);
  const std::vector<std::uint16_t> entries = {address};
  std::size_t i = 3;

  testing_support::RoundTripHints hints;
  if ((flags & 8) != 0 && i < size) {
    // Only the directives a control file may hold together (not two labels
    // at one address).
    disassembler::Control control;
    const int directives = data[i++] % 8;
    for (int n = 0; n < directives && i + 4 <= size; ++n, i += 4) {
      const std::string line = Directive(data + i, address, n);
      std::string error;
      if (disassembler::ReadControlLine(line, control, error)) hints.control += line + "\n";
    }
  }
  if ((flags & 16) != 0 && i + 2 <= size) {
    hints.origin = static_cast<std::uint16_t>(data[i] << 8 | data[i + 1]);
    i += 2;
  }
  if ((flags & 32) != 0) hints.vectors = {0x002B, 0x0043};

  auto image = std::make_unique<common::MemoryImage>();
  for (const std::size_t first = i; i < size && i - first < common::kAddressSpace; ++i) {
    if (sparse) {
      address = static_cast<std::uint16_t>(address + (data[i] & 3));
      if (++i == size) break;
    }
    image->Store(address, data[i]);
    address = static_cast<std::uint16_t>(address + 1);
  }
  testing_support::RoundTrip r =
      testing_support::DisassembleAndAssemble(*image, format, names, entries, hints);
  if (!r.problem.empty()) {
    std::fprintf(stderr, "%s\n%s\n", r.problem.c_str(), hints.control.c_str());
    // The whole source, when asked for: a finding run alone shows it.
    if (std::getenv("SHOW_SOURCE") != nullptr) std::fprintf(stderr, "%s", r.source.c_str());
    std::abort();
  }
  return 0;
}
