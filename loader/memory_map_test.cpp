#include "loader/memory_map.h"

#include <gtest/gtest.h>

namespace loader {
namespace {

TEST(MemoryMap, OneMarkPerBlockUpToTheRowOfTheTop) {
  common::MemoryImage image;
  image.Clear();
  image.Store(0x0000, 0x02);  // the first byte of the first block
  image.Store(0x00FF, 0xFF);  // the last byte of the second: an FF loaded counts
  image.Store(0x0F80, 0x00);  // the last block of the row
  image.Store(0x1080, 0x12);
  EXPECT_EQ(MemoryMap(image, image.HighestAddress),
            "memory map, one mark per 128 bytes (* data, - none):\n"
            "0000 **-----------------------------*\n"
            "1000 -*------------------------------\n");
  // A transfer widened with -S shows its rows, empty ones too.
  EXPECT_EQ(MemoryMap(image, 0x2000),
            "memory map, one mark per 128 bytes (* data, - none):\n"
            "0000 **-----------------------------*\n"
            "1000 -*------------------------------\n"
            "2000 --------------------------------\n");
}

TEST(MemoryMap, AnEmptyImageAndAFullOne) {
  common::MemoryImage image;
  image.Clear();
  EXPECT_EQ(MemoryMap(image, 0),
            "memory map, one mark per 128 bytes (* data, - none):\n"
            "0000 --------------------------------\n");
  image.Store(common::kTopImageAddress, 0);
  std::string map = MemoryMap(image, common::kTopImageAddress);
  EXPECT_EQ(map.size(), 53u + 8 * 38);
  EXPECT_TRUE(map.ends_with("7000 -------------------------------*\n")) << map;
}

}  // namespace
}  // namespace loader
