#pragma once
// A parallel port and a clock for tests: the port records every register
// write as a trace line, as the text trace writes it, and does not sleep;
// the clock records every wait and sleep instead of spending the time.
// FakeDeviceCalls stands in for the parallel-port driver.

#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <map>

#include "common/hex_text.h"
#include "platform/clock.h"
#include "platform/parallel_port.h"
#include "platform/port_trace.h"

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

// Stands in for the parallel-port driver: logs every call and fails the ones
// it is told to.
class FakeDeviceCalls : public DeviceCalls {
 public:
  int Open(const std::string& path, int flags) override {
    log += "open " + path + ((flags & O_ACCMODE) == O_RDWR ? " rw" : " ?") + "\n";
    if (open_error != 0) {
      errno = open_error;
      return -1;
    }
    return 42;
  }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    static const std::map<unsigned long, std::string> names = {{PPCLAIM, "PPCLAIM"},
                                                               {PPRELEASE, "PPRELEASE"},
                                                               {PPWDATA, "PPWDATA"},
                                                               {PPWCONTROL, "PPWCONTROL"}};
    auto it = names.find(request);
    log += "ioctl " + std::to_string(fd) + " " + (it == names.end() ? "?" : it->second);
    if (request == PPWDATA || request == PPWCONTROL) {
      log += " " + common::HexByte(*static_cast<unsigned char*>(argument));
    }
    log += "\n";
    if (request == PPCLAIM && claim_error != 0) {
      errno = claim_error;
      return -1;
    }
    return 0;
  }
  int Close(int fd) override {
    log += "close " + std::to_string(fd) + "\n";
    return 0;
  }

  std::string log;
  int open_error = 0;
  int claim_error = 0;
};

}  // namespace platform
