#include "platform/port_opening.h"

#include <fcntl.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/program_stop.h"
#include "platform/posix_file_system.h"
#include "testing/child_process.h"
#include "testing/device_calls_double.h"
#include "testing/memory_file_system.h"
#include "testing/port_double.h"
#include "testing/program_stops.h"
#include "testing/test_dir.h"
#include "testing/test_pty.h"

namespace platform {
namespace {

using testing_support::FakeDeviceCalls;
using testing_support::ReadUntilQuiet;
using testing_support::RecordingClock;
using testing_support::SettingsOf;
using testing_support::TestPty;

// The surroundings of a port opening with the fake driver calls, the
// kernel's list of ports in `proc_dir` and the device files in `device_dir`;
// trace files are on the disk.
PortSurroundings Around(FakeDeviceCalls& calls, const std::string& proc_dir = "/nonexistent",
                        const std::string& device_dir = "/dev/") {
  static PosixFileSystem disk;
  PortSurroundings around;
  around.files = &disk;
  around.calls = &calls;
  around.proc_dir = proc_dir;
  around.device_dir = device_dir;
  return around;
}

// A folder laid out as the kernel lists its parallel ports.
void AddPort(const testing_support::TestDir& dir, const std::string& name,
             const std::string& base_addr) {
  std::filesystem::create_directories(dir / ("proc/" + name));
  dir.WriteFile("proc/" + name + "/base-addr", base_addr);
}

TEST(FindPortDevice, ChoosesThePortByItsBaseAddress) {
  testing_support::TestDir dir;
  AddPort(dir, "parport0", "888\t1912\n");
  AddPort(dir, "parport1", "632\t1656\n");
  AddPort(dir, "parport2", "");
  AddPort(dir, "parportx", "632\n");
  EXPECT_EQ(FindPortDevice(0x378, dir / "proc"), "/dev/parport0");
  EXPECT_EQ(FindPortDevice(0x278, dir / "proc"), "/dev/parport1");
  EXPECT_EQ(FindPortDevice(0x3BC, dir / "proc"), "");
  EXPECT_EQ(FindPortDevice(0x378, dir / "missing"), "");
}

TEST(OpenPortAt, OpensAndClaimsTheDevice) {
  testing_support::TestDir dir;
  AddPort(dir, "parport0", "888\t1912\n");
  AddPort(dir, "parport1", "632\t1656\n");
  FakeDeviceCalls calls;
  PortOpening opening = OpenPortAt(0x278, Around(calls, dir / "proc"));
  ASSERT_NE(opening.port, nullptr) << opening.error;
  opening.port->WriteData(0x01);
  opening.port.reset();
  EXPECT_EQ(calls.log,
            "open /dev/parport1 rw\n"
            "ioctl 42 PPCLAIM\n"
            "ioctl 42 PPWDATA 01\n"
            "ioctl 42 PPRELEASE\n"
            "close 42\n");
}

TEST(OpenPortAt, FailuresNameTheDeviceAndTheReason) {
  testing_support::TestDir dir;
  AddPort(dir, "parport0", "888\t1912\n");
  {
    FakeDeviceCalls calls;
    PortOpening opening = OpenPortAt(0x278, Around(calls, dir / "proc"));
    EXPECT_EQ(opening.port, nullptr);
    EXPECT_EQ(opening.error, "cant find parallel port 0278H: no port with this base address in " +
                                 (dir / "proc") +
                                 " (is the parport_pc module loaded? -DEV=PATH names a device)");
    EXPECT_EQ(calls.log, "");
  }
  {
    FakeDeviceCalls calls;
    calls.open_error = ENOENT;
    PortOpening opening = OpenPortAt(0x378, Around(calls, dir / "proc"));
    EXPECT_EQ(opening.port, nullptr);
    EXPECT_EQ(opening.error, "cant open parallel port /dev/parport0: No such file or directory");
  }
  {
    FakeDeviceCalls calls;
    calls.claim_error = EBUSY;
    PortOpening opening = OpenPortAt(0x378, Around(calls, dir / "proc"));
    EXPECT_EQ(opening.port, nullptr);
    EXPECT_EQ(opening.error, "cant claim parallel port /dev/parport0: Device or resource busy");
    EXPECT_EQ(calls.log, "open /dev/parport0 rw\nioctl 42 PPCLAIM\nclose 42\n");
  }
}

TEST(OpenPortPath, ADeniedDeviceNamesItsGroup) {
  // A node with the driver's major number stands for the device; the calls
  // themselves go to the fake.
  testing_support::TestDir dir;
  std::string node = dir / "parport9";
  if (::mknod(node.c_str(), S_IFCHR | 0660, makedev(PP_MAJOR, 9)) != 0 ||
      ::chown(node.c_str(), 0, 4242) != 0) {
    GTEST_SKIP() << "cannot make a device node here";
  }
  FakeDeviceCalls calls;
  calls.open_error = EACCES;
  PortOpening opening = OpenPortPath(node, Around(calls));
  EXPECT_EQ(opening.port, nullptr);
  EXPECT_EQ(opening.error, "cant open parallel port " + node +
                               ": Permission denied (the device belongs to the group 4242; join it "
                               "with sudo usermod -aG 4242 $USER, then log in again)");

  calls.open_error = 0;
  opening = OpenPortPath(node, Around(calls));
  ASSERT_NE(opening.port, nullptr);
  EXPECT_EQ(calls.log, "open " + node + " rw\nopen " + node + " rw\nioctl 42 PPCLAIM\n");
}

// Writes a few trace lines through a port just opened.
void WriteSomeTrace(ParallelPort& port) {
  port.WriteData(0x3C);
  port.WriteControl(0x05);
  port.Delay(1);
  port.WriteControl(0x04);
  port.Flush();
}
constexpr const char* kSomeTrace = "DATA 3C\nCONTROL 05\nDELAY 1\nCONTROL 04\n";

TEST(OpenPortPath, TheTraceGoesWhereItDestroysNothing) {
  testing_support::TestDir dir;
  dir.WriteFile("empty", "");
  // Older traces, longer than the new one, so that what is left of them
  // would show; each begins with a line of another kind.
  std::string older;
  for (int i = 0; i < 40; ++i) older += "DATA 00\nCONTROL 05\n";
  dir.WriteFile("older", older);
  dir.WriteFile("reset", "CONTROL 00\nDELAY 100\nCONTROL 04\n" + older);
  dir.WriteFile("pause", "DELAY 100\n" + older);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  int fifo_reader = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fifo_reader, 0);
  struct Case {
    std::string path;
    bool file;  // a file on the disk, which then holds the trace
  } cases[] = {
      {dir / "new", true},   {dir / "empty", true}, {dir / "older", true}, {dir / "reset", true},
      {dir / "pause", true}, {dir / "fifo", false}, {"/dev/null", false},
  };
  for (const Case& c : cases) {
    FakeDeviceCalls calls;
    EXPECT_EQ(RefusedTrace(c.path, Around(calls)), "") << c.path;
    PortOpening opening = OpenPortPath(c.path, Around(calls));
    ASSERT_NE(opening.port, nullptr) << opening.error;
    WriteSomeTrace(*opening.port);
    opening.port.reset();
    if (c.file) {
      EXPECT_EQ(testing_support::TestDir::ReadPath(c.path), kSomeTrace) << c.path;
    }
    EXPECT_EQ(calls.log, "") << "the driver is not involved";
  }
  EXPECT_EQ(ReadUntilQuiet(fifo_reader, 1000, 100), kSomeTrace);
  ::close(fifo_reader);
}

// A loop device over a file of a known content, while the test has it.
class LoopDevice {
 public:
  explicit LoopDevice(const std::string& file) {
    if (::geteuid() != 0) return;
    std::FILE* p = ::popen(("losetup --find --show " + file + " 2>/dev/null").c_str(), "r");
    if (p == nullptr) return;
    char name[256] = {};
    if (std::fgets(name, sizeof name, p) != nullptr) path_ = name;
    if (::pclose(p) != 0) path_.clear();
    if (!path_.empty() && path_.back() == '\n') path_.pop_back();
  }
  ~LoopDevice() {
    if (!path_.empty()) std::system(("losetup -d " + path_).c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Each place a trace must not go: the message names the path and what it
// is, and not a byte of it changes.
TEST(OpenPortPath, EveryOtherTargetIsRefusedUntouched) {
  testing_support::TestDir dir;
  const std::string hex = "03 0000:02 00 30 0032\r\n";
  dir.WriteFile("prog.hex", hex);
  dir.WriteFile("prog.a51", "\tMOV A,#1\r\n");
  dir.WriteFile("empty.hex", "");
  std::filesystem::create_directory(dir / "folder");
  int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_path = dir / "socket";
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
  ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  std::string disk(4096, '\0');
  for (std::size_t i = 0; i < disk.size(); ++i) disk[i] = static_cast<char>(i * 7);
  dir.WriteFile("disk.img", disk);
  LoopDevice loop(dir / "disk.img");

  struct Case {
    std::string path;
    std::string input;  // the hex file being loaded
    std::string what;
  } cases[] = {
      {dir / "prog.hex", dir / "prog.hex", "the hex file being loaded"},
      {dir / "empty.hex", dir / "empty.hex", "the hex file being loaded"},
      {dir / "prog.hex", "", "a file that holds no port trace"},
      {dir / "prog.a51", dir / "prog.hex", "a file that holds no port trace"},
      {dir / "folder", "", "a directory"},
      {socket_path, "", "a socket"},
      {pty.SlaveName(), "", "a terminal that is not this program's own"},
      {"/dev/zero", "", "a character device that is no parallel port"},
      {"/dev/full", "", "a character device that is no parallel port"},
      {loop.Path(), "", "a block device"},
  };
  for (const Case& c : cases) {
    if (c.path.empty()) {
      std::printf("no loop device to be had here: that case is skipped\n");
      continue;
    }
    FakeDeviceCalls calls;
    PortSurroundings around = Around(calls);
    around.input = c.input;
    const std::string message = "cant write port trace to " + c.path + ": it is " + c.what +
                                " (a trace goes to a new or empty file, an older trace, a FIFO, "
                                "/dev/null, or this program's own output or terminal)";
    EXPECT_EQ(RefusedTrace(c.path, around), message);
    PortOpening opening = OpenPortPath(c.path, around);
    EXPECT_EQ(opening.port, nullptr) << c.path;
    EXPECT_EQ(opening.error, message);
    EXPECT_EQ(calls.log, "");
  }
  EXPECT_EQ(dir.ReadFile("prog.hex"), hex);
  EXPECT_EQ(dir.ReadFile("prog.a51"), "\tMOV A,#1\r\n");
  EXPECT_EQ(dir.ReadFile("empty.hex"), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
  EXPECT_EQ(ReadUntilQuiet(pty.Master(), 1, 100), "") << "nothing reached the terminal";
  if (!loop.Path().empty()) {
    EXPECT_EQ(testing_support::TestDir::ReadPath(loop.Path()).substr(0, disk.size()), disk);
  }
  ::close(socket_fd);
}

TEST(OpenPortPath, MissingPathsBelowTheDeviceFolderAreMissingDevices) {
  // The test's own folder stands for /dev/, so that faulty code creates
  // nothing outside it.
  testing_support::TestDir dir;
  std::filesystem::create_directory(dir / "dev");
  FakeDeviceCalls calls;
  std::string missing = dir / "dev/parport-none";
  PortOpening opening = OpenPortPath(missing, Around(calls, "/nonexistent", dir / "dev/"));
  EXPECT_EQ(opening.port, nullptr);
  EXPECT_EQ(opening.error, "cant open parallel port " + missing + ": No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(calls.log, "");
}

// The console's file as the trace: one stream, in the order of the events.
TEST(OpenPortPath, ATraceIntoTheConsolesFileKeepsTheOrderOfTheEvents) {
  testing_support::TestDir dir;
  dir.WriteFile("out", "");
  int fd = ::open((dir / "out").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  FdConsole console(fd);
  console.Line("before");
  FakeDeviceCalls calls;
  std::string waits;
  RecordingClock clock(waits);
  PortSurroundings around = Around(calls);
  around.console = &console;
  around.clock = &clock;
  PortOpening opening = OpenPortPath(dir / "out", around);
  ASSERT_NE(opening.port, nullptr) << opening.error;
  opening.port->WriteControl(0x00);
  console.Line("RESET");
  opening.port->Delay(100);
  opening.port->WriteControl(0x04);
  opening.port->Flush();
  console.Line("after");
  opening.port.reset();
  EXPECT_EQ(dir.ReadFile("out"), "before\nCONTROL 00\nRESET\nDELAY 100\nCONTROL 04\nafter\n");
  EXPECT_EQ(clock.sleeps.size(), 1u);
  ::close(fd);
}

// Runs in a new session with a pseudo-terminal as its controlling terminal
// and the console: a trace to /dev/tty, and what the terminal shows of it.
// Gives 0 when that is CONTROL 00, then RESET.
int TraceToTheControllingTerminal() {
  // The pseudo-terminal closes at the end, which hangs up the session it
  // belongs to: that must not end the child before it reports.
  std::signal(SIGHUP, SIG_IGN);
  TestPty pty;
  termios raw = SettingsOf(pty.Slave());
  ::cfmakeraw(&raw);
  if (!pty.Ok() || ::setsid() < 0 || ::ioctl(pty.Slave(), TIOCSCTTY, 0) != 0 ||
      ::tcsetattr(pty.Slave(), TCSANOW, &raw) != 0) {
    return 99;
  }
  FdConsole console(pty.Slave());
  FakeDeviceCalls calls;
  PortSurroundings around = Around(calls);
  around.console = &console;
  PortOpening opening = OpenPortPath("/dev/tty", around);
  if (opening.port == nullptr) return 98;
  opening.port->WriteControl(0x00);
  console.Line("RESET");
  const std::string expected = "CONTROL 00\nRESET\n";
  std::string got = ReadUntilQuiet(pty.Master(), expected.size(), 2000);
  std::fputs(got.c_str(), stderr);
  return got == expected ? 0 : 1;
}

// /dev/tty and the console's /dev/pts/N are two names of one terminal.
TEST(OpenPortPath, ATraceToTheControllingTerminalKeepsTheOrderOfTheEvents) {
  testing_support::ChildEnd end = testing_support::RunInChild(TraceToTheControllingTerminal);
  EXPECT_EQ(end.exit_code, 0) << end.error_output;
}

// The trace's own file fails where the system says so: at a write, which a
// pause hands on at once, or at the close, which the end of the run asks for.
// A port given up without its close, on the way out of a stop, says nothing.
TEST(TracePort, ItsFileFailsAtTheWriteOrAtTheCloseAndIsReleasedWithoutAWord) {
  struct Case {
    const char* what;
    void (*fail)(testing_support::MemoryFileSystem&);
    int exit_code;
    const char* message;
    const char* kept;  // what the file holds after the stop
  } cases[] = {
      {"full disk",
       [](testing_support::MemoryFileSystem& fs) { fs.FailWrites("TRACE", ENOSPC, 8); }, ENOSPC,
       "\nI/O error: TRACE: No space left on device", "DATA 3C\n"},
      {"lost at the close",
       [](testing_support::MemoryFileSystem& fs) { fs.FailClose("TRACE", EIO); }, EIO,
       "\nI/O error: TRACE: Input/output error", "DATA 3C\nDELAY 1\nCONTROL 04\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::MemoryFileSystem files;
    files.WriteFile("TRACE",
                    "DATA 00\nCONTROL 05\nCONTROL 04\nan older trace, longer than the new one");
    c.fail(files);
    FakeDeviceCalls calls;
    PortSurroundings around = Around(calls);
    around.files = &files;
    std::string waits;
    RecordingClock clock(waits);
    around.clock = &clock;
    PortOpening opening = OpenPortPath("TRACE", around);
    ASSERT_NE(opening.port, nullptr) << opening.error;
    common::ProgramStop stop = testing_support::StopOf([&] {
      opening.port->WriteData(0x3C);
      opening.port->Delay(1);
      opening.port->WriteControl(0x04);
      opening.port->Close();
    });
    EXPECT_EQ(stop.ExitCode(), c.exit_code);
    EXPECT_EQ(stop.Message(), c.message);
    opening.port.reset();
    EXPECT_EQ(files.ReadFile("TRACE"), c.kept);
    EXPECT_EQ(files.OpenFiles(), 0);
  }
}

}  // namespace
}  // namespace platform
