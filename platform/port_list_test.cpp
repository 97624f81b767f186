#include "platform/port_list.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/test_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A machine of the test's own: the device nodes (plain files) and the tty
// class of sysfs (folders, and "type" files for the serial core's ports).
class FakeMachine {
 public:
  FakeMachine() {
    fs::create_directories(root_ / "dev");
    fs::create_directories(root_ / "sys");
  }
  SystemFolders Folders() const { return {.dev = root_ / "dev", .sys_class_tty = root_ / "sys"}; }
  std::string Dev(const std::string& name) const { return root_ / "dev" / name; }

  void Node(const std::string& name) { dir_.WriteFile("dev/" + name, ""); }
  // A tty in sysfs: with a device behind it or not, with a driver or not,
  // with a port type or not (-1).
  void Sys(const std::string& name, bool device, bool driver = false, int type = -1) {
    fs::path entry = root_ / "sys" / name;
    fs::create_directories(entry);
    if (device) fs::create_directories(entry / "device");
    if (driver) fs::create_directories(entry / "device" / "driver");
    if (type >= 0) dir_.WriteFile("sys/" + name + "/type", std::to_string(type) + "\n");
  }
  void Alias(const std::string& name, const std::string& target) {
    fs::path by_id = root_ / "dev" / "serial" / "by-id";
    fs::create_directories(by_id);
    ASSERT_EQ(::symlink(target.c_str(), (by_id / name).c_str()), 0);
  }

 private:
  testing_support::TestDir dir_;
  fs::path root_{dir_.Path()};
};

TEST(PortListTest, AMachineWithoutPorts) {
  FakeMachine machine;
  machine.Node("ttyS0");
  machine.Node("ttyS1");
  machine.Node("tty0");
  machine.Sys("tty0", false);
  machine.Sys("ttyS0", true, true, 0);  // the kernel's port, no UART there
  machine.Sys("ttyS1", true, false);    // no driver
  SerialPorts ports = FindSerialPorts(machine.Folders());
  EXPECT_TRUE(ports.aliases.empty());
  EXPECT_TRUE(ports.devices.empty());

  SerialPorts none = FindSerialPorts({.dev = "/nonexistent/dev", .sys_class_tty = "/nonexistent"});
  EXPECT_TRUE(none.aliases.empty());
  EXPECT_TRUE(none.devices.empty());
}

TEST(PortListTest, AMachineWithPorts) {
  FakeMachine machine;
  for (const char* name :
       {"ttyS0", "ttyS1", "ttyS3", "ttyS10", "ttyACM0", "ttyUSB0", "ttyUSB2", "ttySX", "ttyUSB"}) {
    machine.Node(name);
  }
  machine.Sys("ttyS0", true, true, 4);  // a 16550A
  machine.Sys("ttyS1", true, true, 0);  // no UART
  machine.Sys("ttyS3", true, true);     // a driver and no type told
  machine.Sys("ttyS10", true, true, 4);
  machine.Sys("ttyACM0", true);
  machine.Sys("ttyUSB0", true);
  machine.Sys("ttyUSB1", true);         // no device node
  machine.Sys("ttyUSB2", false);        // no device behind it
  machine.Sys("ttySX", true, true, 4);  // not a port name
  machine.Sys("ttyUSB", true);
  machine.Alias("usb-FTDI_FT232R_USB_UART_A5XK3RJT-if00-port0", "../../ttyUSB0");
  machine.Alias("usb-Arduino_Uno_7523-if00", machine.Dev("ttyACM0"));
  machine.Alias("usb-gone-if00-port0", "../../ttyUSB7");  // left behind
  SerialPorts ports = FindSerialPorts(machine.Folders());
  ASSERT_EQ(ports.aliases.size(), 2u);
  EXPECT_EQ(ports.aliases[0].path, machine.Dev("serial/by-id/usb-Arduino_Uno_7523-if00"));
  EXPECT_EQ(ports.aliases[0].device, machine.Dev("ttyACM0"));
  EXPECT_EQ(ports.aliases[1].path,
            machine.Dev("serial/by-id/usb-FTDI_FT232R_USB_UART_A5XK3RJT-if00-port0"));
  EXPECT_EQ(ports.aliases[1].device, machine.Dev("ttyUSB0"));
  EXPECT_EQ(ports.devices, (std::vector<std::string>{machine.Dev("ttyUSB0"), machine.Dev("ttyACM0"),
                                                     machine.Dev("ttyS0"), machine.Dev("ttyS3"),
                                                     machine.Dev("ttyS10")}));
}

// As simload -LIST shows them: names by id (an EPROM emulator's adapter
// among them), then the devices, without notes.
TEST(PortListTextTest, AliasesThenDevices) {
  SerialPorts ports = {
      .aliases = {{.path = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0",
                   .device = "/dev/ttyUSB0"}},
      .devices = {"/dev/ttyUSB0", "/dev/ttyS0"},
  };
  EXPECT_EQ(PortListText(ports),
            "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0 -> /dev/ttyUSB0\n"
            "/dev/ttyUSB0\n"
            "/dev/ttyS0\n");
  EXPECT_EQ(PortListText({}), "no serial port found\n");
}

}  // namespace
}  // namespace platform
