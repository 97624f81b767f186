#pragma once
// A parallel port for tests: records every register write as a trace line,
// as the text trace writes it, and does not sleep.

#include <string>

#include "common/hex_text.h"
#include "platform/parallel_port.h"

namespace platform {

class RecordingPort : public ParallelPort {
 public:
  void WriteData(std::uint8_t value) override { Put("DATA ", value); }
  void WriteControl(std::uint8_t value) override { Put("CONTROL ", value); }
  void Delay(unsigned milliseconds) override {
    log_ += "DELAY " + std::to_string(milliseconds) + "\n";
  }
  void Flush() override { ++flushes_; }

  const std::string& Log() const { return log_; }
  int Flushes() const { return flushes_; }

 private:
  void Put(const char* name, std::uint8_t value) {
    log_ += name;
    common::AppendHexByte(log_, value);
    log_ += '\n';
  }

  std::string log_;
  int flushes_ = 0;
};

}  // namespace platform
