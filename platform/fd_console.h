#pragma once
// The console of the programs on a file descriptor.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/console.h"

namespace platform {

// Writes straight to a file descriptor (standard output by default); a write
// that fails is the run-time input/output error stop, naming `name`.
//
// Text that may wait (a port trace, written in large amounts) is given with
// Hold; it is handed on before the next Write, or by Flush, so everything
// written through one FdConsole reaches the file in the order it was given.
class FdConsole : public common::Console {
 public:
  explicit FdConsole(int fd = 1, std::string name = "console output")
      : fd_(fd), name_(std::move(name)) {}
  void Write(std::string_view text) override;
  void Hold(std::string_view text);
  void Flush();
  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }

 private:
  static constexpr std::size_t kHoldSize = 1 << 16;

  int fd_;
  std::string name_;
  std::string held_;
};

}  // namespace platform
