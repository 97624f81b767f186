#include "platform/clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RunWaitLoop, RunsNPlusOneIterationsAndNoneForNegativeCounts) {
  struct Case {
    std::int16_t n;
    std::int32_t iterations;
  } cases[] = {{0, 1}, {1, 2}, {20, 21}, {0x7FFF, 0x8000}, {-1, 0}, {-0x8000, 0}};
  for (const Case& c : cases) EXPECT_EQ(RunWaitLoop(c.n), c.iterations) << c.n;
}

// A lower bound only: a loaded machine may sleep longer, never shorter.
TEST(SystemClock, SleepsAtLeastTheTimeAsked) {
  using namespace std::chrono;
  auto start = steady_clock::now();
  SystemClock().Sleep(milliseconds(100));
  EXPECT_GE(steady_clock::now() - start, milliseconds(100));
}

}  // namespace
}  // namespace platform
