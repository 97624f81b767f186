#pragma once
// A parallel port and a clock for tests: the port records every register
// write as a trace line, as the text trace writes it, and does not sleep;
// the clock records every wait and sleep instead of spending the time.

#include <chrono>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/parallel_port.h"

namespace platform {

// Writes "WAIT n" into `log` for a counted wait of n, and keeps the length of
// every sleep in `sleeps`.
class RecordingClock : public Clock {
 public:
  explicit RecordingClock(std::string& log) : log_(log) {}
  void WaitLoop(std::int16_t n) override { log_ += "WAIT " + std::to_string(n) + "\n"; }
  void Sleep(std::chrono::nanoseconds duration) override { sleeps.push_back(duration); }

  std::vector<std::chrono::nanoseconds> sleeps;

 private:
  std::string& log_;
};

class RecordingPort : public ParallelPort {
 public:
  void WriteData(std::uint8_t value) override { AppendDataLine(log_, value); }
  void WriteControl(std::uint8_t value) override { AppendControlLine(log_, value); }
  void Delay(unsigned milliseconds) override { AppendDelayLine(log_, milliseconds); }
  void Flush() override { ++flushes_; }

  const std::string& Log() const { return log_; }
  int Flushes() const { return flushes_; }
  // A clock whose waits go into this port's log, between the register
  // writes.
  RecordingClock& LogClock() { return clock_; }

 private:
  std::string log_;
  int flushes_ = 0;
  RecordingClock clock_{log_};
};

}  // namespace platform
