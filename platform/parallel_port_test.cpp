#include "platform/parallel_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "testing/device_calls_double.h"
#include "testing/port_double.h"

namespace platform {
namespace {

using testing_support::FakeDeviceCalls;
using testing_support::RecordingClock;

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

TEST(DevicePort, APauseSleepsItsLengthOnTheClockAndTouchesNoRegister) {
  FakeDeviceCalls calls;
  std::string waits;
  RecordingClock clock(waits);
  DevicePort port(calls, 7, "/dev/parport0", clock);
  port.Delay(100);
  EXPECT_EQ(clock.sleeps, std::vector<std::chrono::nanoseconds>{std::chrono::milliseconds(100)});
  EXPECT_EQ(calls.log, "");
  port.Release();
}

}  // namespace
}  // namespace platform
