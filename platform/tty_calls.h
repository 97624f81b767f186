#pragma once
// The system calls behind a terminal's settings, a serial line and the keys
// typed at a terminal: opening and locking the device, its settings (and
// speeds of any number of bits per second), its modem lines, BREAK, the bytes
// in and out, the waits, and the time that the waits count in. The terminal
// modes, the serial port and the key source make every such call through one
// of these, so that a test can stand in for a device that a pseudo-terminal
// cannot play: modem lines, BREAK, parity, the time that bytes take to leave
// (testing/port_double.h), or count the calls on a real terminal. The calls answer as the system
// calls do (-1 and errno for a failure) and are safe in a signal handler wherever the system call
// is.

#include <poll.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>

namespace platform {

class TtyCalls {
 public:
  virtual ~TtyCalls() = default;
  virtual int Open(const char* path, int flags) = 0;
  virtual int Close(int fd) = 0;
  virtual bool IsTerminal(int fd) = 0;
  // An exclusive advisory lock, not waited for (flock).
  virtual int Lock(int fd) = 0;
  virtual int GetAttributes(int fd, termios& settings) = 0;
  // At once (TCSANOW).
  virtual int SetAttributes(int fd, const termios& settings) = 0;
  // The speeds in bits per second, whatever their number (termios2).
  virtual int GetSpeeds(int fd, int& in, int& out) = 0;
  virtual int SetSpeeds(int fd, int baud) = 0;
  // ioctl with an int argument: TIOCMGET, TIOCMBIS, TIOCMBIC, TIOCOUTQ,
  // TIOCEXCL, TIOCNXCL.
  virtual int Control(int fd, unsigned long request, int* argument) = 0;
  virtual int SendBreak(int fd) = 0;
  // Until the bytes written have left (tcdrain).
  virtual int Drain(int fd) = 0;
  virtual int Flush(int fd, int queue) = 0;
  virtual ssize_t Read(int fd, void* buffer, std::size_t size) = 0;
  virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
  virtual int Poll(pollfd* fds, nfds_t count, int timeout_ms) = 0;
  // Lets `ms` milliseconds pass.
  virtual void Pause(int ms) = 0;
  // The time now, on a clock that only goes forward: the one that Poll's
  // and Pause's waits pass.
  virtual std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
};

// The real system calls.
TtyCalls& SystemTtyCalls();

// True when the speed bits of a c_cflag name no standard speed code but a
// number of bits per second of its own (BOTHER), which only GetSpeeds
// tells.
bool HasSpeedOfItsOwn(tcflag_t cflag);

}  // namespace platform
