#include "platform/parallel_port.h"

#include <fcntl.h>
#include <linux/major.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "common/hex_text.h"
#include "common/test_dir.h"

namespace platform {
namespace {

// Stands in for the parallel-port driver: logs every call and fails the ones
// it is told to.
class FakeDeviceCalls : public DeviceCalls {
 public:
  int Open(const std::string& path, int flags) override {
    log += "open " + path + ((flags & O_ACCMODE) == O_RDWR ? " rw" : " ?") + "\n";
    if (open_error != 0) {
      errno = open_error;
      return -1;
    }
    return 42;
  }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    static const std::map<unsigned long, std::string> names = {
        {PPCLAIM, "PPCLAIM"}, {PPRELEASE, "PPRELEASE"}, {PPWDATA, "PPWDATA"},
        {PPWCONTROL, "PPWCONTROL"}};
    auto it = names.find(request);
    log += "ioctl " + std::to_string(fd) + " " + (it == names.end() ? "?" : it->second);
    if (request == PPWDATA || request == PPWCONTROL) {
      log += " " + common::HexByte(*static_cast<unsigned char*>(argument));
    }
    log += "\n";
    if (request == PPCLAIM && claim_error != 0) {
      errno = claim_error;
      return -1;
    }
    return 0;
  }
  int Close(int fd) override {
    log += "close " + std::to_string(fd) + "\n";
    return 0;
  }

  std::string log;
  int open_error = 0;
  int claim_error = 0;
};

// A folder laid out as the kernel lists its parallel ports.
void AddPort(const common::TestDir& dir, const std::string& name, const std::string& base_addr) {
  std::filesystem::create_directories(dir / ("proc/" + name));
  dir.WriteFile("proc/" + name + "/base-addr", base_addr);
}

TEST(DevicePort, WritesRegistersThroughTheDriverAndReleasesOnce) {
  FakeDeviceCalls calls;
  {
    DevicePort port(calls, 7, "/dev/parport0");
    port.WriteData(0xA5);
    port.WriteControl(0x05);
    port.WriteControl(0x04);
    port.WriteControl(0x00);
    port.Release();
  }
  EXPECT_EQ(calls.log,
            "ioctl 7 PPWDATA A5\n"
            "ioctl 7 PPWCONTROL 05\n"
            "ioctl 7 PPWCONTROL 04\n"
            "ioctl 7 PPWCONTROL 00\n"
            "ioctl 7 PPRELEASE\n"
            "close 7\n");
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
  PortOpening opening = OpenPortAt(0x278, calls, dir / "proc");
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
    PortOpening opening = OpenPortAt(0x278, calls, dir / "proc");
    EXPECT_EQ(opening.port, nullptr);
    EXPECT_EQ(opening.error, "cant find parallel port 0278H: no port with this base address in " +
                                 (dir / "proc") +
                                 " (is the parport_pc module loaded? -DEV=PATH names a device)");
    EXPECT_EQ(calls.log, "");
  }
  {
    FakeDeviceCalls calls;
    calls.open_error = ENOENT;
    PortOpening opening = OpenPortAt(0x378, calls, dir / "proc");
    EXPECT_EQ(opening.port, nullptr);
    EXPECT_EQ(opening.error, "cant open parallel port /dev/parport0: No such file or directory");
  }
  {
    FakeDeviceCalls calls;
    calls.claim_error = EBUSY;
    PortOpening opening = OpenPortAt(0x378, calls, dir / "proc");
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
  if (::mknod(node.c_str(), S_IFCHR | 0660, makedev(PP_MAJOR, 9)) != 0) {
    GTEST_SKIP() << "cannot make a device node here";
  }
  FakeDeviceCalls calls;
  calls.open_error = EACCES;
  PortOpening opening = OpenPortPath(node, calls);
  EXPECT_EQ(opening.port, nullptr);
  EXPECT_EQ(opening.error.rfind("cant open parallel port " + node + ": Permission denied (the user "
                                "may need to be in the group ",
                                0),
            0u)
      << opening.error;

  calls.open_error = 0;
  opening = OpenPortPath(node, calls);
  ASSERT_NE(opening.port, nullptr);
  EXPECT_EQ(calls.log, "open " + node + " rw\nopen " + node + " rw\nioctl 42 PPCLAIM\n");
}

TEST(OpenPortPath, OtherPathsGetTheTextTrace) {
  common::TestDir dir;
  dir.WriteFile("old", "previous contents\n");
  for (const std::string name : {"new", "old"}) {
    FakeDeviceCalls calls;
    PortOpening opening = OpenPortPath(dir / name, calls);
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

TEST(OpenPortPath, MissingPathsBelowDevAreMissingDevices) {
  FakeDeviceCalls calls;
  PortOpening opening = OpenPortPath("/dev/parport-none", calls);
  EXPECT_EQ(opening.port, nullptr);
  EXPECT_EQ(opening.error, "cant open parallel port /dev/parport-none: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists("/dev/parport-none"));
}

TEST(OpenPortPathDeathTest, ATraceThatCannotBeWrittenIsTheIoErrorStop) {
  EXPECT_EXIT(
      {
        PortOpening opening = OpenPortPath("/dev/full");
        if (opening.port == nullptr) std::exit(99);
        opening.port->WriteData(0);
        opening.port->Flush();
        std::exit(0);
      },
      testing::ExitedWithCode(ENOSPC), "I/O error: /dev/full: No space left on device");
}

}  // namespace
}  // namespace platform
