/*
 * Draws the image as text, deciding each mark by whether the image's Present set has an entry
 * within that block.
 */
#include "loader/memory_map.h"

#include "common/hex_text.h"

namespace loader {
namespace {

constexpr std::size_t kRowSize = 0x1000;

bool HoldsData(const common::MemoryImage& image, std::size_t block) {
  // Block 1, for example, covers 0080 to 00FF, so an entry found at 0100 or later leaves it empty.
  return image.Present.NextSet(block * kBlockSize) < (block + 1) * kBlockSize;
}

}  // namespace

std::string MemoryMap(const common::MemoryImage& image, std::uint16_t top) {
  std::string map = "memory map, one mark per 128 bytes (* data, - none):\n";
  for (std::size_t row = 0; row <= top / kRowSize && row * kRowSize <= common::kTopImageAddress;
       ++row) {
    common::AppendHexWord(map, static_cast<std::uint16_t>(row * kRowSize));
    map += ' ';
    for (std::size_t block = row * kRowSize / kBlockSize; block < (row + 1) * kRowSize / kBlockSize;
         ++block) {
      map += HoldsData(image, block) ? '*' : '-';
    }
    map += '\n';
  }
  return map;
}

}  // namespace loader
