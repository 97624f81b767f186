#pragma once
// The disassembler's round trip: an image disassembled, the source
// assembled again by quarbo (AssembleSource), and the bytes compared. A
// binary image may come back without unreached runs of FF (unprogrammed
// EPROM, which bin fills in again); a hex image comes back with exactly its
// addresses and bytes. The source must hold only printable ASCII in lines
// that end with CR LF.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/memory_image.h"
#include "disassembler/image_reader.h"

namespace testing_support {

struct RoundTrip {
  std::string source;   // what the disassembler wrote
  std::string problem;  // the first thing that is wrong; empty when none is
};

// What else the disassembler is told: -ORG, -VEC and a control file's text.
struct RoundTripHints {
  std::optional<std::uint16_t> origin = std::nullopt;
  std::vector<std::uint16_t> vectors = {};
  std::string control = "";
};

RoundTrip DisassembleAndAssemble(const common::MemoryImage& image, disassembler::InputFormat format,
                                 bool sfr_names, const std::vector<std::uint16_t>& entries,
                                 const RoundTripHints& hints = {});

}  // namespace testing_support
