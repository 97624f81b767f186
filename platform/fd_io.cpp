#include "platform/fd_io.h"

#include <poll.h>
#include <unistd.h>

namespace platform {

ssize_t ReadSome(int fd, void* buffer, std::size_t size) {
  return Retried([&] { return ::read(fd, buffer, size); });
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = Retried([&] { return ::write(fd, data.data(), data.size()); });
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;  // nothing taken: going on would never end
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

void CloseDescriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  return MillisecondsUntil(deadline, std::chrono::steady_clock::now());
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline,
                      std::chrono::steady_clock::time_point now) {
  auto left = deadline - now;
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

std::bitset<kMostWatched> WaitForInput(std::initializer_list<int> fds, int timeout_ms) {
  pollfd watched[kMostWatched] = {};
  nfds_t count = 0;
  for (int fd : fds) {
    if (count == kMostWatched) break;
    watched[count++] = {.fd = fd, .events = POLLIN, .revents = 0};
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int wait = timeout_ms;
  while (::poll(watched, count, wait) < 0 && errno == EINTR) {
    if (timeout_ms >= 0) wait = MillisecondsUntil(deadline);
  }
  std::bitset<kMostWatched> readable;
  for (nfds_t i = 0; i < count; ++i) readable[i] = (watched[i].revents & POLLIN) != 0;
  return readable;
}

}  // namespace platform
