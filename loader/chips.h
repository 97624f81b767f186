#pragma once
// The EPROMs that an EPROM emulator stands in for: the type that -ROM= names,
// the emulator's command that sets its bus up for it, and the highest image
// address it holds. The image takes 32 KiB (0000 to 7FFF) for every chip: a
// smaller chip lowers that top to its own, and a 27512 keeps it at 7FFF.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/memory_image.h"

namespace loader {

struct Chip {
  std::uint32_t type;
  std::string_view command;
  std::uint16_t top;
};

inline constexpr Chip kChips[] = {
    {.type = 2716, .command = ":ini16", .top = 0x07FF},
    {.type = 2732, .command = ":ini32", .top = 0x0FFF},
    {.type = 2764, .command = ":ini64", .top = 0x1FFF},
    {.type = 27128, .command = ":ini128", .top = 0x3FFF},
    {.type = 27256, .command = ":ini256", .top = 0x7FFF},
    {.type = 27512, .command = ":ini512", .top = common::kTopImageAddress},
};

// An EPROM emulator takes the image in whole blocks of this many bytes.
inline constexpr std::size_t kBlockSize = 128;

// The 32 KiB of the image.
inline constexpr std::uint32_t kDefaultChip = 27256;

// The chip of that type; null for a type not in the table.
constexpr const Chip* ChipOfType(std::uint32_t type) {
  for (const Chip& chip : kChips) {
    if (chip.type == type) return &chip;
  }
  return nullptr;
}

static_assert(ChipOfType(kDefaultChip)->top == common::kTopImageAddress);
static_assert([] {
  for (const Chip& chip : kChips) {
    // Every chip's top ends a 128-byte block, so that a transfer in whole
    // blocks never goes past it.
    if (chip.top > common::kTopImageAddress || (chip.top + 1) % kBlockSize != 0) return false;
  }
  return true;
}());

}  // namespace loader
