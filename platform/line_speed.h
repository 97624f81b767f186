#pragma once
// The line speeds that have a termios code of their own, in bits per second:
// the one table that opening a port and draining it at the end both read. A
// port takes any other speed as a number of its own (platform/any_speed.h).

#include <termios.h>

namespace platform {

struct LineSpeed {
  int baud;
  speed_t code;
};

// clang-format off
inline constexpr LineSpeed kLineSpeeds[] = {
    {.baud = 50, .code = B50},           {.baud = 75, .code = B75},
    {.baud = 110, .code = B110},         {.baud = 134, .code = B134},
    {.baud = 150, .code = B150},         {.baud = 200, .code = B200},
    {.baud = 300, .code = B300},         {.baud = 600, .code = B600},
    {.baud = 1200, .code = B1200},       {.baud = 1800, .code = B1800},
    {.baud = 2400, .code = B2400},       {.baud = 4800, .code = B4800},
    {.baud = 9600, .code = B9600},       {.baud = 19200, .code = B19200},
    {.baud = 38400, .code = B38400},     {.baud = 57600, .code = B57600},
    {.baud = 115200, .code = B115200},   {.baud = 230400, .code = B230400},
    {.baud = 460800, .code = B460800},   {.baud = 500000, .code = B500000},
    {.baud = 576000, .code = B576000},   {.baud = 921600, .code = B921600},
    {.baud = 1000000, .code = B1000000}, {.baud = 1152000, .code = B1152000},
    {.baud = 1500000, .code = B1500000}, {.baud = 2000000, .code = B2000000},
    {.baud = 2500000, .code = B2500000}, {.baud = 3000000, .code = B3000000},
    {.baud = 3500000, .code = B3500000}, {.baud = 4000000, .code = B4000000},
};
// clang-format on

// True when `baud` has a code of its own.
constexpr bool HasSpeedCode(int baud) {
  for (const LineSpeed& s : kLineSpeeds) {
    if (s.baud == baud) return true;
  }
  return false;
}

// The entry of `baud`, or nullptr for a speed without a code of its own.
inline const LineSpeed* SpeedCodeOf(int baud) {
  for (const LineSpeed& s : kLineSpeeds) {
    if (s.baud == baud) return &s;
  }
  return nullptr;
}

// The speed of a termios code in bits per second, -1 for a code that names
// none of these speeds.
inline int BaudOfCode(speed_t code) {
  for (const LineSpeed& s : kLineSpeeds) {
    if (s.code == code) return s.baud;
  }
  return -1;
}

}  // namespace platform
