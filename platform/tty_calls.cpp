/*
 * Forwards terminal and serial operations to the system, nearly all as a single call whose result
 * and errno reach the caller unchanged. The one object holds no data and is reached through
 * SystemTtyCalls(); the clock is the steady one inherited from TtyCalls.
 */
#include "platform/tty_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/any_speed.h"

namespace platform {
namespace {

class SystemCalls : public TtyCalls {
 public:
  int Open(const char* path, int flags) override { return ::open(path, flags); }
  int Close(int fd) override { return ::close(fd); }
  bool IsTerminal(int fd) override { return ::isatty(fd) != 0; }
  // LOCK_NB makes a lock held elsewhere fail at once with -1 instead of blocking the program.
  int Lock(int fd) override { return ::flock(fd, LOCK_EX | LOCK_NB); }
  int GetAttributes(int fd, termios& settings) override { return ::tcgetattr(fd, &settings); }
  int SetAttributes(int fd, const termios& settings) override {
    // TCSANOW does not wait for queued output, so bytes that must leave under the old settings
    // need a Drain first.
    return ::tcsetattr(fd, TCSANOW, &settings);
  }
  int GetSpeeds(int fd, int& in, int& out) override { return GetAnySpeeds(fd, in, out); }
  int SetSpeeds(int fd, int baud) override { return SetAnySpeed(fd, baud); }
  int Control(int fd, unsigned long request, int* argument) override {
    return ::ioctl(fd, request, argument);
  }
  int SendBreak(int fd) override { return ::tcsendbreak(fd, 0); }
  int Drain(int fd) override { return ::tcdrain(fd); }
  int Flush(int fd, int queue) override { return ::tcflush(fd, queue); }
  ssize_t Read(int fd, void* buffer, std::size_t size) override { return ::read(fd, buffer, size); }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    return ::write(fd, data, size);
  }
  int Poll(pollfd* fds, nfds_t count, int timeout_ms) override {
    return ::poll(fds, count, timeout_ms);
  }
  // With no descriptors to watch, poll only waits out its timeout; a signal handler that runs
  // meanwhile can end the wait early.
  void Pause(int ms) override { ::poll(nullptr, 0, ms); }
};

}  // namespace

TtyCalls& SystemTtyCalls() {
  // Built on the first call and shared by all later ones.
  static SystemCalls calls;
  return calls;
}

bool HasSpeedOfItsOwn(tcflag_t cflag) { return (cflag & CBAUD) == SpeedOfItsOwnBits(); }

}  // namespace platform
