#pragma once
// Finding and opening the port the loader writes to: the parallel-port
// device with a given I/O base address, or the path the user names, which is
// a parallel-port device or else gets the text trace.

#include <cstdint>
#include <memory>
#include <string>

#include "common/file_system.h"
#include "platform/clock.h"
#include "platform/fd_console.h"
#include "platform/parallel_port.h"

namespace platform {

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
  FdConsole* console = nullptr;
  // Where a trace file is opened; needed for a path that is no device.
  common::FileSystem* files = nullptr;
  // Where the kernel lists its parallel ports.
  std::string proc_dir = kParportProcDir;
  // The folder of the device files, below which a missing path is a missing
  // device rather than a new trace file.
  std::string device_dir = "/dev/";
  // The hex file being loaded, which a trace must never replace; empty: the
  // standard input.
  std::string input;
};

// Why `path` may not receive a trace, in one line naming the path and what
// it is; empty when it may, or when it is no trace's business (a
// parallel-port device, or a path that cannot be looked at, which the
// opening reports). A trace goes only where it destroys nothing: a new or
// empty regular file or one that begins with a trace line (an older trace),
// a FIFO or pipe, /dev/null, or what the program already writes to: its
// standard output or error and its controlling terminal (/dev/tty). Every
// other file is refused: another regular file (the hex file being loaded, a
// source, a listing), a directory, a block device, another terminal, any
// other character device, a socket. Nothing is opened to tell.
std::string RefusedTrace(const std::string& path, const PortSurroundings& around = {});

// Opens `path`: a parallel-port device is opened and claimed; any other path
// that RefusedTrace accepts gets the text trace, and is created when it does
// not exist, except below the device folder, where a missing path is taken
// for a missing device.
PortOpening OpenPortPath(const std::string& path, const PortSurroundings& around = {});

// Opens the device of the port with the I/O base address `base`.
PortOpening OpenPortAt(std::uint16_t base, const PortSurroundings& around = {});

}  // namespace platform
