#pragma once
// The data and control registers of a PC parallel port, reached through the
// Linux parallel-port device driver (/dev/parportN). The text trace that
// stands in for a port is in platform/port_trace.h, the finding and opening
// of a port by its base address or path in platform/port_opening.h.

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace platform {

class ParallelPort {
 public:
  virtual ~ParallelPort() = default;
  virtual void WriteData(std::uint8_t value) = 0;
  virtual void WriteControl(std::uint8_t value) = 0;
  // A pause between register writes; a real sleep on the port's clock.
  virtual void Delay(unsigned milliseconds) = 0;
  // Hands on whatever is held back, at the end of a transfer or a reset.
  virtual void Flush() {}
  // Ends the use of the port at the end of the run: what is held back is
  // handed on and a trace file is closed, a failure being the run-time
  // input/output error stop. A port that is destroyed without it (on the way
  // out of a stop) is released without a word.
  virtual void Close() {}
};

// The system calls behind the device port, so that a test can stand in for
// the driver.
class DeviceCalls {
 public:
  virtual ~DeviceCalls() = default;
  virtual int Open(const std::string& path, int flags) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
  virtual int Close(int fd) = 0;
};

// The real system calls.
DeviceCalls& SystemDeviceCalls();

// A claimed parallel-port device. Release() (or the destructor) gives the port
// back to the driver and closes the device.
class DevicePort : public ParallelPort {
 public:
  // Takes over an open, claimed device; its pauses are sleeps on `clock`.
  DevicePort(DeviceCalls& calls, int fd, std::string path, Clock& clock = SystemClock());
  ~DevicePort() override;
  void WriteData(std::uint8_t value) override;
  void WriteControl(std::uint8_t value) override;
  void Delay(unsigned milliseconds) override;
  void Close() override { Release(); }
  void Release();

 private:
  void Write(unsigned long request, std::uint8_t value, const char* what);

  DeviceCalls& calls_;
  int fd_;
  std::string path_;
  Clock& clock_;
};

}  // namespace platform
