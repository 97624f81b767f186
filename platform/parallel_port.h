#pragma once
// The data and control registers of a PC parallel port, reached through the
// Linux parallel-port device driver (/dev/parportN), or a text trace of every
// register write for a path that is no such device.

#include <cstdint>
#include <memory>
#include <string>

#include "common/console.h"
#include "common/file_system.h"
#include "common/output_file.h"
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

// The lines of the text trace, each ended by "\n": "DATA xx" and
// "CONTROL xx" for a register write (two hex digits), "DELAY n" for a pause
// of n milliseconds.
void AppendDataLine(std::string& trace, std::uint8_t value);
void AppendControlLine(std::string& trace, std::uint8_t value);
void AppendDelayLine(std::string& trace, unsigned milliseconds);

// Writes one trace line per register write and per pause (which it also
// really waits, on its clock). The lines are held back in large amounts and
// handed on at every pause and Flush. A write that fails, or the close of
// the trace's own file, is the run-time input/output error stop.
class TracePort : public ParallelPort {
 public:
  // The trace goes into a file of its own, which Close closes.
  TracePort(std::unique_ptr<common::OutputFile> file, Clock& clock = SystemClock());
  // The trace goes through the program's console, whose file it shares:
  // held lines come out before the next console text, so trace lines and
  // console lines keep the order of the events.
  explicit TracePort(common::FdConsole& console, Clock& clock = SystemClock());
  void WriteData(std::uint8_t value) override;
  void WriteControl(std::uint8_t value) override;
  void Delay(unsigned milliseconds) override;
  void Flush() override;
  void Close() override;

 private:
  void Hold();

  std::unique_ptr<common::OutputFile> own_;  // the trace's own file, if any
  common::FdConsole* console_ = nullptr;     // else the console's
  Clock& clock_;
  std::string line_;
};

// Where the parallel-port devices are listed by the kernel, one folder
// parportN per port with a file base-addr.
inline constexpr const char* kParportProcDir = "/proc/sys/dev/parport";

// The device (/dev/parportN) whose port has the I/O base address `base`, as
// listed under `proc_dir`; empty when there is none.
std::string FindPortDevice(std::uint16_t base, const std::string& proc_dir = kParportProcDir);

struct PortOpening {
  std::unique_ptr<ParallelPort> port;  // null when the port cannot be used
  std::string error;                   // then: what went wrong, in one line
};

// What opening a port works with besides its name; tests put in their own.
struct PortSurroundings {
  DeviceCalls* calls = &SystemDeviceCalls();
  Clock* clock = &SystemClock();
  // The program's console: a trace into the file it writes goes through it.
  common::FdConsole* console = nullptr;
  // Where a trace file is opened; needed for a path that is no device.
  common::FileSystem* files = nullptr;
  // Where the kernel lists its parallel ports.
  std::string proc_dir = kParportProcDir;
  // The folder of the device files, below which a missing path is a missing
  // device rather than a new trace file.
  std::string device_dir = "/dev/";
};

// Opens `path`: a parallel-port device is opened and claimed; anything else
// (a regular file, a FIFO, another character device) gets the text trace and
// is created when it does not exist, except below the device folder, where a
// missing path is taken for a missing device.
PortOpening OpenPortPath(const std::string& path, const PortSurroundings& around = {});

// Opens the device of the port with the I/O base address `base`.
PortOpening OpenPortAt(std::uint16_t base, const PortSurroundings& around = {});

}  // namespace platform
