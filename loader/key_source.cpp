#include "loader/key_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "common/io_error.h"
#include "platform/terminal_mode.h"

namespace loader {
namespace {

constexpr int kEscapeKey = 27;
// The bytes of one key's escape sequence follow each other much faster than
// anyone types.
constexpr int kSequenceGapMs = 25;
constexpr int kLongestSequence = 16;

int ReadByte(int fd) {
  for (;;) {
    unsigned char c;
    ssize_t n = ::read(fd, &c, 1);
    if (n == 1) return c;
    if (n == 0) return -1;
    if (errno != EINTR) common::IoErrorStop("console input", errno);
  }
}

bool MoreWithin(int fd, int milliseconds) {
  struct pollfd p = {.fd = fd, .events = POLLIN, .revents = 0};
  for (;;) {
    int n = ::poll(&p, 1, milliseconds);
    if (n >= 0) return n > 0 && (p.revents & POLLIN) != 0;
    if (errno != EINTR) return false;
  }
}

class TerminalKeySource : public KeySource {
 public:
  explicit TerminalKeySource(int fd) : fd_(fd), mode_(fd) {}

  int ReadKey() override {
    // Raw from the first key on, so that keys typed while an image is being
    // sent are not echoed either; the settings come back at the end.
    if (!raw_) raw_ = mode_.EnterRaw();
    int key = ReadByte(fd_);
    if (key == kEscapeKey && MoreWithin(fd_, kSequenceGapMs)) {
      for (int i = 0; i < kLongestSequence && MoreWithin(fd_, kSequenceGapMs); ++i) {
        if (ReadByte(fd_) < 0) break;
      }
      key = 0;
    }
    return key;
  }

 private:
  int fd_;
  platform::TerminalMode mode_;
  bool raw_ = false;
};

}  // namespace

int FdKeySource::ReadKey() { return ReadByte(fd_); }

std::unique_ptr<KeySource> MakeTerminalKeySource(int fd) {
  if (::isatty(fd) != 1) return nullptr;
  return std::make_unique<TerminalKeySource>(fd);
}

}  // namespace loader
