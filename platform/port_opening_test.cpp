#include "platform/port_opening.h"

#include <fcntl.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/program_stop.h"
#include "testing/child_process.h"
#include "testing/memory_file_system.h"
#include "testing/port_double.h"
#include "testing/program_stops.h"
#include "testing/test_dir.h"
#include "testing/test_pty.h"

namespace platform {
namespace {

// The surroundings of a port opening with the fake driver calls, the
// kernel's list of ports in `proc_dir` and the device files in `device_dir`;
// trace files are on the disk.
PortSurroundings Around(FakeDeviceCalls& calls, const std::string& proc_dir = "/nonexistent",
                        const std::string& device_dir = "/dev/") {
  static common::PosixFileSystem disk;
  PortSurroundings around;
  around.files = &disk;
  around.calls = &calls;
  around.proc_dir = proc_dir;
  around.device_dir = device_dir;
  return around;
}

// A folder laid out as the kernel lists its parallel ports.
void AddPort(const common::TestDir& dir, const std::string& name, const std::string& base_addr) {
  std::filesystem::create_directories(dir / ("proc/" + name));
  dir.WriteFile("proc/" + name + "/base-addr", base_addr);
}

TEST(FindPortDevice, ChoosesThePortByItsBaseAddress) {
  common::TestDir dir;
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
  common::TestDir dir;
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
  common::TestDir dir;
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
  common::TestDir dir;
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

TEST(OpenPortPath, OtherPathsGetTheTextTrace) {
  common::TestDir dir;
  // Longer than the new trace, so that what is left of it would show.
  dir.WriteFile("old", std::string(200, '#') + "\n");
  for (const std::string name : {"new", "old"}) {
    FakeDeviceCalls calls;
    PortOpening opening = OpenPortPath(dir / name, Around(calls));
    ASSERT_NE(opening.port, nullptr) << opening.error;
    opening.port->WriteData(0x3C);
    opening.port->WriteControl(0x05);
    opening.port->Delay(1);
    opening.port->WriteControl(0x04);
    opening.port->Flush();
    EXPECT_EQ(dir.ReadFile(name), "DATA 3C\nCONTROL 05\nDELAY 1\nCONTROL 04\n");
    opening.port.reset();
    EXPECT_EQ(calls.log, "") << "the driver is not involved";
  }
}

TEST(OpenPortPath, MissingPathsBelowTheDeviceFolderAreMissingDevices) {
  // The test's own folder stands for /dev/, so that faulty code creates
  // nothing outside it.
  common::TestDir dir;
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
  common::TestDir dir;
  dir.WriteFile("out", "");
  int fd = ::open((dir / "out").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  common::FdConsole console(fd);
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
  common::FdConsole console(pty.Slave());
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

TEST(OpenPortPath, ATraceThatCannotBeWrittenIsTheIoErrorStop) {
  FakeDeviceCalls calls;
  PortOpening opening = OpenPortPath("/dev/full", Around(calls));
  ASSERT_NE(opening.port, nullptr) << opening.error;
  opening.port->WriteData(0);
  common::ProgramStop stop = testing_support::StopOf([&] { opening.port->Flush(); });
  EXPECT_EQ(stop.ExitCode(), ENOSPC);
  EXPECT_EQ(stop.Message(), "\nI/O error: /dev/full: No space left on device");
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
    files.WriteFile("TRACE", "an older trace, longer than the new one");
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
