#pragma once
// -MEMMAP: a picture of the image before it is sent, so that a user sees at
// a glance where the hex file put code and data.

#include <cstddef>
#include <string>

#include "common/memory_image.h"
#include "loader/chips.h"

namespace loader {

// A heading, then one row of kBlockSize marks per 4 KiB from 0000 to the row that holds `top`
// (the last address a transfer sends): the row's address in hex, a blank and
// 32 marks, "*" for a block that holds a loaded byte and "-" for one that
// holds none (blocks past `top` in its row included). Each line ends with
// "\n".
std::string MemoryMap(const common::MemoryImage& image, std::uint16_t top);

}  // namespace loader
