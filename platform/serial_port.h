#pragma once
// A serial line on a Linux terminal device (an on-board port, a USB adapter
// or a pseudo-terminal): raw bytes, 8 data bits, no parity, 1 stop bit at a
// chosen speed, the receiver on, modem lines ignored, no flow control of any
// kind. The device is held exclusively while it is open (an advisory lock, so
// that two programs cannot share one port) and gets its settings back when it
// is closed. A device that cannot be used, or that disappears while in use
// (the USB adapter pulled), is reported by a DeviceError whose text is one
// line naming the device and the reason; for a device that disappeared it is
// a PortVanished, after which the port is closed and may be opened again.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <termios.h>

#include "platform/line_speed.h"
#include "platform/terminal_mode.h"

namespace platform {

class DeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PortVanished : public DeviceError {
 public:
  using DeviceError::DeviceError;
};

// Why a device that was asked for `baud` baud, 8 data bits, no parity and 1
// stop bit does not run the line so, judged from the settings it took
// (`taken`, as tcgetattr gives them): the message of the DeviceError, or
// empty when it runs as asked.
std::string RefusedSettings(const std::string& path, int baud, const termios& taken);

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens and sets up the device; `baud` is one of kLineSpeeds.
  void Open(const std::string& path, int baud);
  // Waits until the bytes sent have left (as long as they need at the line's
  // speed), drops what was received and not read, gives the device its
  // settings back and closes it.
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }

  // Sends one byte, waiting (without a time limit) while the device cannot
  // take it.
  void Send(std::uint8_t byte);
  // True when a received byte is waiting; never waits.
  bool ByteWaiting();
  // The next received byte; only after ByteWaiting gave true.
  std::uint8_t Receive();
  // Waits until the bytes sent have left the port, then up to `limit` for
  // one received byte, and gives it (0 to 255), or -1 when none came.
  int AwaitReply(std::chrono::milliseconds limit);
  // Waits up to `limit` for a received byte; true when one is waiting, false
  // when the time is up.
  bool WaitForByte(std::chrono::milliseconds limit);

 private:
  // Reads what the device holds into the buffer, waiting up to `timeout_ms`
  // (0: not at all) for the first byte.
  void Fill(int timeout_ms);
  [[noreturn]] void Vanished(int error_number);

  int fd_ = -1;
  std::string path_;
  std::unique_ptr<TerminalMode> mode_;
  std::uint8_t buffer_[256] = {};
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
};

}  // namespace platform
