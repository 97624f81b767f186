#pragma once
// Typed lines (common/error_stop.h) from a file descriptor.

#include <string>

#include "common/error_stop.h"

namespace platform {

// Reads lines from a descriptor one byte at a time, so that nothing after the
// line end is taken from the input (later keys stay for whoever reads next).
class FdLineSource : public common::LineSource {
 public:
  explicit FdLineSource(int fd = 0) : fd_(fd) {}
  bool ReadLine(std::string& line) override;

 private:
  int fd_;
};

}  // namespace platform
