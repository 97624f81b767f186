#include "platform/port_opening.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/major.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "common/hex_text.h"
#include "platform/device_access.h"
#include "platform/port_trace.h"

namespace platform {
namespace {

PortOpening Failure(std::string error) {
  PortOpening result;
  result.error = std::move(error);
  return result;
}

PortOpening OpenDevice(const std::string& path, const PortSurroundings& around) {
  DeviceCalls& calls = *around.calls;
  int fd = calls.Open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    return Failure("cant open parallel port " + path + ": " + std::strerror(error) +
                   PermissionHint(path, error));
  }
  if (calls.Ioctl(fd, PPCLAIM, nullptr) != 0) {
    int error = errno;
    calls.Close(fd);
    return Failure("cant claim parallel port " + path + ": " + std::strerror(error));
  }
  PortOpening result;
  result.port = std::make_unique<DevicePort>(calls, fd, path, *around.clock);
  return result;
}

// True when `fd` and `other` are the same file, of any kind.
bool SameFile(int fd, int other) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::fstat(other, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// True when writes to `fd` and `other` end up in the same place: the same
// file, or the controlling terminal through two of its names (/dev/tty and
// /dev/pts/N).
bool SameOutput(int fd, int other) {
  if (SameFile(fd, other)) return true;
  return ::isatty(fd) && ::isatty(other) && ::tcgetsid(fd) >= 0 && ::tcgetsid(other) >= 0;
}

// True when `fd` and `other` are the same regular file.
bool SameRegularFile(int fd, int other) {
  struct stat st;
  return SameFile(fd, other) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

PortOpening OpenTrace(const std::string& path, const PortSurroundings& around) {
  int error = 0;
  std::unique_ptr<common::ByteSink> sink = around.files->OpenForWriting(path, error);
  if (!sink) return Failure("cant open port trace " + path + ": " + std::strerror(error));
  PortOpening result;
  const int fd = sink->Descriptor();
  // A trace into the file that the console writes (/dev/stdout, or the
  // terminal itself) is one stream with the console's text.
  if (around.console != nullptr && fd >= 0 && SameOutput(fd, around.console->Fd())) {
    sink.reset();
    result.port = std::make_unique<TracePort>(*around.console, *around.clock);
    return result;
  }
  // A trace into the file that already is the program's standard output or
  // error (/dev/stdout with the output redirected to a file) carries on that
  // stream where it stands, so that the console text written there stays;
  // any other file is replaced by the new trace.
  bool shared = false;
  for (int standard : {STDOUT_FILENO, STDERR_FILENO}) {
    if (fd < 0 || !SameRegularFile(fd, standard)) continue;
    int copy = ::fcntl(standard, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) break;
    sink = std::make_unique<common::DescriptorSink>(copy);
    shared = true;
    break;
  }
  if (!shared && !sink->Truncate(error)) {
    return Failure("cant open port trace " + path + ": " + std::strerror(error));
  }
  auto file = std::make_unique<common::OutputFile>();
  file->Adopt(std::move(sink), path);
  result.port = std::make_unique<TracePort>(std::move(file), *around.clock);
  return result;
}

}  // namespace

std::string FindPortDevice(std::uint16_t base, const std::string& proc_dir) {
  DIR* dir = ::opendir(proc_dir.c_str());
  if (dir == nullptr) return "";
  std::vector<std::string> ports;
  while (struct dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name.size() > 7 && name.compare(0, 7, "parport") == 0 &&
        std::all_of(name.begin() + 7, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      ports.push_back(name);
    }
  }
  ::closedir(dir);
  std::sort(ports.begin(), ports.end());
  for (const std::string& port : ports) {
    // The file holds the base address and the extended base address, in
    // decimal, separated by white space.
    std::ifstream file(proc_dir + "/" + port + "/base-addr");
    std::string first;
    if (!(file >> first)) continue;
    char* end = nullptr;
    unsigned long value = std::strtoul(first.c_str(), &end, 0);
    if (end != first.c_str() && *end == '\0' && value == base) return "/dev/" + port;
  }
  return "";
}

PortOpening OpenPortPath(const std::string& path, const PortSurroundings& around) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    int error = errno;
    if (error == ENOENT && !path.starts_with(around.device_dir)) return OpenTrace(path, around);
    return Failure("cant open parallel port " + path + ": " + std::strerror(error));
  }
  if (S_ISCHR(st.st_mode) && major(st.st_rdev) == PP_MAJOR) return OpenDevice(path, around);
  return OpenTrace(path, around);
}

PortOpening OpenPortAt(std::uint16_t base, const PortSurroundings& around) {
  std::string device = FindPortDevice(base, around.proc_dir);
  if (device.empty()) {
    return Failure("cant find parallel port " + common::HexWord(base) +
                   "H: no port with this base address in " + around.proc_dir +
                   " (is the parport_pc module loaded? -DEV=PATH names a device)");
  }
  return OpenDevice(device, around);
}

}  // namespace platform
