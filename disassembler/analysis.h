#pragma once
// The analysis of an image: where its code starts (the reset and the
// interrupt vectors of its vector table, the -E addresses and the control
// file's CODE lines), the code reached from there with the jump tables and
// code pointers it uses, the code that nothing reaches, text, and what the
// control file says about the rest.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/memory_image.h"
#include "disassembler/control_file.h"
#include "disassembler/findings.h"

namespace disassembler {

struct AnalysisRules {
  bool binary_image = false;  // a BIN file: runs of 16 or more FF are unprogrammed EPROM
  // Where the vector table starts (-ORG); without it 0000, or in an image
  // that holds no code there, the first address it holds after unprogrammed
  // FF bytes.
  std::optional<std::uint16_t> origin = std::nullopt;
  std::vector<std::uint16_t> entries = {};  // -E
  std::vector<std::uint16_t> vectors = {};  // -VEC: more vectors, from the start of the table
  const Control* control = nullptr;
};

void Analyze(const common::MemoryImage& image, const AnalysisRules& rules, Findings& findings);

}  // namespace disassembler
