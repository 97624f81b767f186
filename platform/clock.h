#pragma once
// Time as the programs spend and read it: the counted wait loop that paces a
// STROBE pulse, sleeps of a given length, the time now (for deadlines) and
// the local time of day (for timestamps). The loader, the terminal and the
// ports reach them through a Clock, so that a test can see each wait where it
// falls among the port writes, and how long it is, and can set the time.

#include <chrono>
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // The counted wait: n + 1 empty iterations for n from 0 to 0x7FFF, none
  // for a negative n.
  virtual void WaitLoop(std::int16_t n) = 0;
  // Sleeps for `duration`.
  virtual void Sleep(std::chrono::nanoseconds duration) = 0;
  // The time now, on a clock that only goes forward.
  virtual std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
  // The local time of day: the time since midnight.
  virtual std::chrono::milliseconds TimeOfDay();
};

// The real clock: the loop really runs, the sleep really sleeps (going on
// after interruptions).
Clock& SystemClock();

// The wait loop itself, which the optimiser may not remove, since it is all
// the timing of a pulse. Gives the number of iterations it ran.
std::int32_t RunWaitLoop(std::int16_t n);

}  // namespace platform
