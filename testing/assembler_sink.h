#pragma once
// An ObjectSink in memory for the assembler's tests: every byte of pass 2
// with its address, in order, and each line's bytes as text.

#include <cstdint>
#include <string>
#include <vector>

#include "assembler/object_code.h"
#include "common/hex_text.h"

namespace testing_support {

class MemorySink final : public assembler::ObjectSink {
 public:
  struct Byte {
    std::uint16_t address;
    std::uint8_t value;
  };

  void PutByte(std::uint8_t value, std::uint16_t address) override {
    bytes.push_back({address, value});
    if (!line_.empty()) line_.push_back(' ');
    common::AppendHexByte(line_, value);
  }
  void EndLine(const assembler::LineContext&, const assembler::ObjectCode&,
               std::uint16_t) override {
    lines.push_back(line_);
    line_.clear();
  }

  std::vector<Byte> bytes;         // every byte put, in order
  std::vector<std::string> lines;  // each line's bytes, "75 30 FF"

 private:
  std::string line_;
};

}  // namespace testing_support
