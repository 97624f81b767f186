#include "platform/clock.h"

#include <time.h>

#include "platform/fd_io.h"

namespace platform {
namespace {

class RealClock : public Clock {
 public:
  void WaitLoop(std::int16_t n) override { RunWaitLoop(n); }
  void Sleep(std::chrono::nanoseconds duration) override {
    if (duration <= std::chrono::nanoseconds::zero()) return;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    struct timespec left;
    left.tv_sec = static_cast<time_t>(seconds.count());
    left.tv_nsec = static_cast<long>((duration - seconds).count());
    Retried([&] { return ::nanosleep(&left, &left); });
  }
};

}  // namespace

std::chrono::milliseconds Clock::TimeOfDay() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return std::chrono::hours(local.tm_hour) + std::chrono::minutes(local.tm_min) +
         std::chrono::seconds(local.tm_sec) + std::chrono::milliseconds(now.tv_nsec / 1000000);
}

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

std::int32_t RunWaitLoop(std::int16_t n) {
  std::int32_t i = 0;
  for (; i <= n; ++i) {
    // An empty statement that the optimiser must keep: one iteration each.
    asm volatile("" : : "r"(i) : "memory");
  }
  return i;
}

}  // namespace platform
