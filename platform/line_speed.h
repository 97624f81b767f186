#pragma once
// The line speeds a serial port may be opened at, in bits per second, each
// with its termios code: the one table that opening a port and draining it
// at the end both read.

#include <termios.h>

namespace platform {

struct LineSpeed {
  int baud;
  speed_t code;
};

inline constexpr LineSpeed kLineSpeeds[] = {
    {.baud = 1200, .code = B1200},   {.baud = 2400, .code = B2400},
    {.baud = 4800, .code = B4800},   {.baud = 9600, .code = B9600},
    {.baud = 19200, .code = B19200}, {.baud = 38400, .code = B38400},
    {.baud = 57600, .code = B57600}, {.baud = 115200, .code = B115200},
};

}  // namespace platform
