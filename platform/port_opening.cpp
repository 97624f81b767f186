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
#include <iterator>
#include <sstream>
#include <vector>

#include "common/hex_text.h"
#include "platform/device_access.h"
#include "platform/port_trace.h"
#include "platform/posix_file_system.h"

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

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The device number of the controlling terminal, as the kernel lists it
// (field 7 of /proc/self/stat, after the command name in parentheses); 0
// when there is none.
dev_t ControllingTerminal() {
  std::ifstream file("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return 0;
  std::istringstream fields(text.substr(name_end + 1));
  std::string state;
  long parent = 0, group = 0, session = 0;
  unsigned long tty = 0;
  if (!(fields >> state >> parent >> group >> session >> tty) || tty == 0) return 0;
  return makedev((tty >> 8) & 0xFFF, (tty & 0xFF) | ((tty >> 12) & 0xFFF00));
}

// True when `st` is what the program already writes to: the file of its
// standard output or error or of its console, or its terminal (/dev/tty or
// the device behind it).
bool IsOwnOutput(const struct stat& st, const FdConsole* console) {
  for (int fd : {STDOUT_FILENO, STDERR_FILENO, console != nullptr ? console->Fd() : -1}) {
    struct stat own;
    if (fd < 0 || ::fstat(fd, &own) != 0) continue;
    if (SameEntry(own, st)) return true;
    if (S_ISCHR(own.st_mode) && S_ISCHR(st.st_mode) && own.st_rdev == st.st_rdev) return true;
  }
  if (!S_ISCHR(st.st_mode)) return false;
  if (st.st_rdev == makedev(TTYAUX_MAJOR, 0)) return true;  // /dev/tty
  dev_t terminal = ControllingTerminal();
  return terminal != 0 && st.st_rdev == terminal;
}

// The major numbers of terminal devices: the virtual consoles and on-board
// serial ports, /dev/tty and /dev/console, the pseudo-terminals (which sysfs
// does not list), USB modems and adapters, and the low-density serial ports.
bool IsTerminalMajor(unsigned number) {
  return number == TTY_MAJOR || number == TTYAUX_MAJOR ||
         (number >= UNIX98_PTY_SLAVE_MAJOR &&
          number < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT) ||
         number == 166 || number == 188 || number == 204;
}

// True when `st` is the hex file being loaded: the file named, or the
// standard input when none is.
bool IsInput(const struct stat& st, const std::string& input) {
  struct stat in;
  int got = input.empty() ? ::fstat(STDIN_FILENO, &in) : ::stat(input.c_str(), &in);
  return got == 0 && S_ISREG(in.st_mode) && SameEntry(in, st);
}

// Why a regular file may not receive a trace ("" when it may): it is the
// input, or it holds something that is no trace. Its start is read through
// the file system, which may be one in memory.
std::string RegularFileRefusal(const std::string& path, const struct stat* st,
                               const PortSurroundings& around) {
  if (st != nullptr && IsInput(*st, around.input)) return "the hex file being loaded";
  int error = 0;
  std::unique_ptr<common::ByteSource> source = around.files->OpenForReading(path, error);
  char start[kTraceLineStart];
  std::ptrdiff_t got = source ? source->Read(start, sizeof start, error) : -1;
  if (got < 0) {
    if (error == EISDIR) return "a directory";
    return std::string("a file whose start cannot be read (") + std::strerror(error) + ")";
  }
  if (got == 0 || BeginsWithTraceLine({start, static_cast<std::size_t>(got)})) return "";
  return "a file that holds no port trace";
}

// Why the existing entry `st` may not receive a trace ("" when it may).
std::string TraceRefusal(const std::string& path, const struct stat& st,
                         const PortSurroundings& around) {
  if (IsOwnOutput(st, around.console) || S_ISFIFO(st.st_mode)) return "";
  if (S_ISREG(st.st_mode)) return RegularFileRefusal(path, &st, around);
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISBLK(st.st_mode)) return "a block device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISCHR(st.st_mode)) {
    if (st.st_rdev == makedev(MEM_MAJOR, 3)) return "";  // /dev/null
    if (IsTerminalMajor(major(st.st_rdev))) return "a terminal that is not this program's own";
    return "a character device that is no parallel port";
  }
  return "a file of an unknown kind";
}

std::string RefusalMessage(const std::string& path, const std::string& what) {
  return "cant write port trace to " + path + ": it is " + what +
         " (a trace goes to a new or empty file, an older trace, a FIFO, /dev/null, or this "
         "program's own output or terminal)";
}

bool IsParallelPortDevice(const struct stat& st) {
  return S_ISCHR(st.st_mode) && major(st.st_rdev) == PP_MAJOR;
}

// Opens the trace at `path`, which RefusedTrace accepted as `checked` (null:
// a path that did not exist). What was opened must be what was checked, so
// that nothing swapped in between is written to.
PortOpening OpenTrace(const std::string& path, const struct stat* checked,
                      const PortSurroundings& around) {
  int error = 0;
  std::unique_ptr<common::ByteSink> sink = around.files->OpenForWriting(path, error);
  if (!sink) return Failure("cant open port trace " + path + ": " + std::strerror(error));
  PortOpening result;
  const int fd = DescriptorOf(*sink);
  struct stat opened;
  if (fd >= 0 && (::fstat(fd, &opened) != 0 ||
                  (checked != nullptr ? !SameEntry(opened, *checked) : !S_ISREG(opened.st_mode)))) {
    return Failure(RefusalMessage(path, "a file that changed while it was opened"));
  }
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
    sink = std::make_unique<DescriptorSink>(copy);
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

std::string RefusedTrace(const std::string& path, const PortSurroundings& around) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // Not on the disk; a file system in memory may still hold it.
    if (errno != ENOENT || around.files == nullptr || !around.files->Exists(path)) return "";
    std::string what = RegularFileRefusal(path, nullptr, around);
    return what.empty() ? "" : RefusalMessage(path, what);
  }
  if (IsParallelPortDevice(st)) return "";
  std::string what = TraceRefusal(path, st, around);
  return what.empty() ? "" : RefusalMessage(path, what);
}

PortOpening OpenPortPath(const std::string& path, const PortSurroundings& around) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    int error = errno;
    if (error != ENOENT || path.starts_with(around.device_dir)) {
      return Failure("cant open parallel port " + path + ": " + std::strerror(error));
    }
    if (std::string refused = RefusedTrace(path, around); !refused.empty()) return Failure(refused);
    return OpenTrace(path, nullptr, around);
  }
  if (IsParallelPortDevice(st)) return OpenDevice(path, around);
  if (std::string what = TraceRefusal(path, st, around); !what.empty()) {
    return Failure(RefusalMessage(path, what));
  }
  return OpenTrace(path, &st, around);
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
