#pragma once
// Line speeds of any number of bits per second (14400, 250000), through the
// kernel's termios2 settings. Kept apart from <termios.h>, whose struct of
// the same name the kernel's header defines differently.

namespace platform {

// Sets both speeds of the terminal `fd` to `baud`; 0, or -1 with errno.
int SetAnySpeed(int fd, int baud);
// The input and output speeds of the terminal `fd`; 0, or -1 with errno.
int GetAnySpeeds(int fd, int& in, int& out);
// The speed bits of c_cflag for a speed of its own (BOTHER).
unsigned SpeedOfItsOwnBits();

}  // namespace platform
