#include "terminal/port_listing.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testing/test_dir.h"

namespace terminal {
namespace {

TEST(PortListingTest, AliasesThenDevicesWithTheirComOption) {
  platform::SerialPorts ports = {
      .aliases = {{.path = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5XK3RJT-if00-port0",
                   .device = "/dev/ttyUSB0"}},
      .devices = {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS3", "/dev/ttyS4"},
  };
  EXPECT_EQ(PortListing(ports),
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5XK3RJT-if00-port0 -> /dev/ttyUSB0\n"
            "/dev/ttyUSB0\n"
            "/dev/ttyACM0\n"
            "/dev/ttyS0 (-COM1)\n"
            "/dev/ttyS3 (-COM4)\n"
            "/dev/ttyS4\n");
  EXPECT_EQ(PortListing({}), "no serial port found\n");
}

// A machine with on-board ports and no USB adapter, so no /dev/serial/by-id
// at all (udev makes it for the first adapter): the ttyS ports that have a
// UART behind them, by number, a standard PC port with its -COM option.
TEST(PortListingTest, AMachineWithOnBoardPortsOnly) {
  namespace fs = std::filesystem;
  testing_support::TestDir root;
  // A device node, and its entry in sysfs's tty class: with a driver and
  // the serial core's port type (0: no UART there), or none of them.
  auto tty = [&root](const std::string& name, bool driver, const char* type) {
    root.WriteFile("dev/" + name, "");
    fs::create_directories(root / ("sys/" + name + "/device"));
    if (driver) fs::create_directories(root / ("sys/" + name + "/device/driver"));
    if (type != nullptr) root.WriteFile("sys/" + name + "/type", type);
  };
  fs::create_directories(root / "dev");
  tty("ttyS0", true, "4\n");  // a 16550A
  tty("ttyS1", true, "0\n");  // the kernel's port, no UART there
  tty("ttyS2", true, "4\n");
  tty("ttyS3", false, nullptr);  // no driver
  tty("ttyS10", true, "4\n");
  tty("ttyS4", true, "4\n");
  fs::create_directories(root / "sys/tty0");  // a console, no device
  platform::SystemFolders folders{.dev = root / "dev", .sys_class_tty = root / "sys"};
  EXPECT_EQ(PortListing(platform::FindSerialPorts(folders)),
            root / "dev/ttyS0 (-COM1)\n" + root / "dev/ttyS2 (-COM3)\n" + root / "dev/ttyS4\n" +
                root / "dev/ttyS10\n");
}

TEST(PortListingTest, AskedForByTheWordInAnyCase) {
  EXPECT_TRUE(AsksForPortList({"-dev=/dev/ttyUSB0", "-List", "prog.hex"}));
  EXPECT_FALSE(AsksForPortList({"-dev=/dev/ttyUSB0", "list", "-LIST=1"}));
}

}  // namespace
}  // namespace terminal
