#include "common/address_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace common {
namespace {

TEST(AddressSet, SetRangeSetsTheSameFlagsAsEachAddressSetAlone) {
  struct Range {
    std::size_t from, to;
  } ranges[] = {
      {0, 0},
      {0, 1},
      {63, 65},
      {5, 64},
      {64, 128},
      {100, 300},
      {0xFFF0, kAddressSpace},
      {0, kAddressSpace},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(testing::Message() << r.from << " to " << r.to);
    auto by_range = std::make_unique<AddressSet>();
    auto by_address = std::make_unique<AddressSet>();
    by_range->set(7);
    by_address->set(7);
    by_range->SetRange(r.from, r.to);
    for (std::size_t a = r.from; a < r.to; ++a) by_address->set(a);
    for (std::size_t a = 0; a < kAddressSpace; ++a)
      ASSERT_EQ((*by_range)[a], (*by_address)[a]) << a;
  }
}

TEST(AddressSet, ForEachVisitsTheSetAddressesInOrder) {
  const std::vector<std::size_t> addresses = {0, 5, 63, 64, 1000, 0xFFC0, 0xFFFF};
  auto set = std::make_unique<AddressSet>();
  for (auto it = addresses.rbegin(); it != addresses.rend(); ++it) set->set(*it);
  std::vector<std::size_t> visited;
  set->ForEach([&](std::size_t a) { visited.push_back(a); });
  EXPECT_EQ(visited, addresses);
}

}  // namespace
}  // namespace common
