#include "terminal/port_listing.h"

#include <gtest/gtest.h>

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

TEST(PortListingTest, AskedForByTheWordInAnyCase) {
  EXPECT_TRUE(AsksForPortList({"-dev=/dev/ttyUSB0", "-List", "prog.hex"}));
  EXPECT_FALSE(AsksForPortList({"-dev=/dev/ttyUSB0", "list", "-LIST=1"}));
}

}  // namespace
}  // namespace terminal
