#pragma once
// Code that nothing reaches: after the flow, each gap between the code found
// is looked at. From its start, and from every address in it that a table
// or code pointer names, a run of instructions that ends in RET, RETI or an
// unconditional jump (with no branch beyond that end), or runs on into the
// code found at one of its instructions, that touches no A5,
// no data and no byte the image lacks, and whose jumps and calls lead to
// its own instructions or to the start of a routine (where a call, a table
// or an entry point leads), is code: a routine of a library that nothing
// calls, or one called through a pointer that the analysis could not follow.
// Bytes that look like a table (the same instruction again and again) stay
// data.

#include <cstdint>
#include <vector>

#include "common/memory_image.h"
#include "disassembler/findings.h"

namespace disassembler {

// `pointed`: addresses that the code loads into DPTR, where code may start
// too, in increasing order.
void FindUnreachedCode(const common::MemoryImage& image, const std::vector<std::uint16_t>& pointed,
                       Findings& findings);

}  // namespace disassembler
