#include "common/memory_image.h"

#include <gtest/gtest.h>

#include <memory>

namespace common {
namespace {

TEST(MemoryImage, StoresARunOfBytes) {
  auto image = std::make_unique<MemoryImage>();
  const std::uint8_t run[] = {1, 2, 3};
  image->Store(0xFFFD, run);
  EXPECT_EQ(image->Bytes[0xFFFD], 1);
  EXPECT_EQ(image->Bytes[0xFFFF], 3);
  EXPECT_EQ(image->Present.NextSet(0), 0xFFFDu);
  EXPECT_TRUE(image->Present[0xFFFF]);
  EXPECT_EQ(image->HighestAddress, 0xFFFF);
  image->Store(0x0010, run);  // a run below it leaves the highest address
  EXPECT_EQ(image->HighestAddress, 0xFFFF);
  EXPECT_TRUE(image->Present[0x0012]);
}

// The loader's image of a 2716: nothing above its top is taken, and an
// image cleared for the next build keeps the top.
TEST(MemoryImage, StoresUpToTheTopAndClearKeepsIt) {
  auto image = std::make_unique<MemoryImage>();
  image->Top = 0x07FF;
  EXPECT_TRUE(image->Store(0x07FF, 0x12));
  EXPECT_FALSE(image->Store(0x0800, 0x34));
  EXPECT_EQ(image->Bytes[0x0800], 0);
  EXPECT_FALSE(image->Present[0x0800]);
  EXPECT_EQ(image->HighestAddress, 0x07FF);
  EXPECT_EQ(image->UsedSize(), 0x800u);
  image->Clear();
  EXPECT_EQ(image->Top, 0x07FF);
  EXPECT_EQ(image->HighestAddress, 0);
  EXPECT_TRUE(image->Present.none());
  EXPECT_EQ(image->Bytes[0x07FF], 0xFF);
  EXPECT_EQ(image->UsedSize(), 1u);
}

}  // namespace
}  // namespace common
