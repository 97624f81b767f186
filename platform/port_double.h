#pragma once
// A parallel port for tests: records every register write as a trace line,
// as the text trace writes it, and does not sleep.

#include <string>

#include "platform/parallel_port.h"

namespace platform {

class RecordingPort : public ParallelPort {
 public:
  void WriteData(std::uint8_t value) override { AppendDataLine(log_, value); }
  void WriteControl(std::uint8_t value) override { AppendControlLine(log_, value); }
  void Delay(unsigned milliseconds) override { AppendDelayLine(log_, milliseconds); }
  void Flush() override { ++flushes_; }

  const std::string& Log() const { return log_; }
  int Flushes() const { return flushes_; }

 private:
  std::string log_;
  int flushes_ = 0;
};

}  // namespace platform
