#include "platform/any_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform {

int SetAnySpeed(int fd, int baud) {
  termios2 settings{};
  if (::ioctl(fd, TCGETS2, &settings) != 0) return -1;
  settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CIBAUD);
  settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  settings.c_ispeed = static_cast<speed_t>(baud);
  settings.c_ospeed = static_cast<speed_t>(baud);
  return ::ioctl(fd, TCSETS2, &settings);
}

int GetAnySpeeds(int fd, int& in, int& out) {
  termios2 settings{};
  if (::ioctl(fd, TCGETS2, &settings) != 0) return -1;
  in = static_cast<int>(settings.c_ispeed);
  out = static_cast<int>(settings.c_ospeed);
  return 0;
}

unsigned SpeedOfItsOwnBits() { return BOTHER; }

}  // namespace platform
