#pragma once
// Reading, writing and waiting on file descriptors, each call made again when
// a signal interrupts it. The programs handle signals (a stop and its
// continuation, the ending signals), so any read, write or wait may come back
// with EINTR before it did anything; this is the one place that knows. The
// units that make their calls through a seam (TtyCalls) wrap them in
// Retried. Besides, the timeouts of the waits: the time left until a
// deadline, and the shorter of two waits.

#include <sys/types.h>

#include <bitset>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace platform {

// Makes `call`, a system call that answers -1 with errno for a failure, again
// while a signal interrupts it, and gives its first other answer.
template <typename Call>
auto Retried(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

// read(2), made again when interrupted.
ssize_t ReadSome(int fd, void* buffer, std::size_t size);

// Writes all of `data` to `fd`, going on after short writes and interrupted
// calls. False (with errno set) when the system refuses the write, or takes
// nothing of it.
bool WriteAll(int fd, std::string_view data);

// True when `fd` is a terminal.
bool IsTerminal(int fd);

// Closes `fd` unless it is negative (none).
void CloseDescriptor(int fd);

// Milliseconds left until `deadline` (0 once it has passed), rounded up, so
// that a wait of that length never ends just before it: the timeout of a
// poll that waits for input until a deadline. The one rounding of the time
// left that every wait for input uses.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline);
// The same, with the time now as given (a clock of a test's).
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline,
                      std::chrono::steady_clock::time_point now);

// The shorter of two waits in milliseconds, where -1 is a wait without a
// limit: the timeout of one poll that serves both.
constexpr int ShorterWait(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return a < b ? a : b;
}

// The most descriptors that one WaitForInput watches.
inline constexpr std::size_t kMostWatched = 4;

// Waits up to `timeout_ms` (-1: no limit) until one of `fds` can be read,
// has hung up or failed (a negative descriptor is left out), going on with
// the time left when a signal interrupts the wait. Gives the places in `fds`
// of those that can be read (bit i for the i-th).
std::bitset<kMostWatched> WaitForInput(std::initializer_list<int> fds, int timeout_ms);

}  // namespace platform
