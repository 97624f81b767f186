#include "terminal/linux_devices.h"

#include <poll.h>

namespace terminal {

void LinuxKeyInput::WaitForKeyOrByte() {
  // One wait for both, so that an idle terminal uses no processor time. An
  // error or hang-up of either ends the wait; the next read reports it.
  pollfd fds[2] = {
      {.fd = line_.Port().Fd(), .events = POLLIN, .revents = 0},
      {.fd = keyboard_.Ended() ? -1 : keyboard_.Fd(), .events = POLLIN, .revents = 0},
  };
  ::poll(fds, 2, keyboard_.WaitLimitMs());
}

void LinuxKeyInput::WaitForKey(std::chrono::milliseconds limit) {
  int timeout = static_cast<int>(limit.count());
  int key_limit = keyboard_.WaitLimitMs();
  if (key_limit >= 0 && key_limit < timeout) timeout = key_limit;
  pollfd key{.fd = keyboard_.Ended() ? -1 : keyboard_.Fd(), .events = POLLIN, .revents = 0};
  ::poll(&key, 1, timeout);
}

}  // namespace terminal
