#include "platform/serial_port.h"

#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testing/child_process.h"
#include "testing/test_dir.h"
#include "testing/test_pty.h"

namespace platform {
namespace {

using std::chrono::steady_clock;

std::string AllBytes() {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  return all;
}

std::string ErrorOf(const std::string& path, int baud = 4800) {
  SerialPort port;
  try {
    port.Open(path, baud);
  } catch (const DeviceError& e) {
    return e.what();
  }
  return "";
}

TEST(SerialPortTest, LineIsRaw8N1AndSettingsComeBack) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.Slave(), &before), 0);
  {
    SerialPort port;
    port.Open(pty.SlaveName(), 9600);
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.Slave(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD),
              static_cast<tcflag_t>(CS8 | CLOCAL | CREAD));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP | PARMRK), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);
  }
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.Slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

TEST(SerialPortTest, EveryByteValuePassesBothWays) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  SerialPort port;
  port.Open(pty.SlaveName(), 4800);
  for (char c : AllBytes()) port.Send(static_cast<std::uint8_t>(c));
  EXPECT_EQ(ReadUntilQuiet(pty.Master(), 256, 2000), AllBytes());

  EXPECT_FALSE(port.ByteWaiting());
  ASSERT_EQ(::write(pty.Master(), AllBytes().data(), 256), 256);
  std::string got;
  auto deadline = steady_clock::now() + std::chrono::seconds(5);
  while (got.size() < 256 && steady_clock::now() < deadline) {
    if (port.ByteWaiting()) got.push_back(static_cast<char>(port.Receive()));
  }
  EXPECT_EQ(got, AllBytes());
  EXPECT_FALSE(port.ByteWaiting());
}

TEST(SerialPortTest, AwaitReplyGivesTheFirstByteOrMinusOneAfterTheWait) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  SerialPort port;
  port.Open(pty.SlaveName(), 4800);

  ASSERT_EQ(::write(pty.Master(), "\x06x", 2), 2);
  const auto wait = std::chrono::milliseconds(1000);
  EXPECT_EQ(port.AwaitReply(wait), 6);
  EXPECT_EQ(port.AwaitReply(wait), 'x');

  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(::write(pty.Master(), "\xff", 1), 1);
  });
  EXPECT_EQ(port.AwaitReply(wait), 255);
  late.join();

  auto start = steady_clock::now();
  EXPECT_EQ(port.AwaitReply(wait), -1);
  auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, wait);
  EXPECT_LT(waited, wait + std::chrono::seconds(3)) << "the wait is bounded";
}

TEST(SerialPortTest, WaitForByteEndsWithTheFirstByteOrTheTime) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  SerialPort port;
  port.Open(pty.SlaveName(), 115200);
  auto start = steady_clock::now();
  EXPECT_FALSE(port.WaitForByte(std::chrono::milliseconds(300)));
  EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(300));

  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::write(pty.Master(), "ab", 2), 2);
  });
  start = steady_clock::now();
  EXPECT_TRUE(port.WaitForByte(std::chrono::seconds(5)));
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(4)) << "ended by the byte";
  late.join();
  EXPECT_EQ(port.Receive(), 'a');
  EXPECT_TRUE(port.WaitForByte(std::chrono::milliseconds(0))) << "one is still waiting";
  EXPECT_EQ(port.Receive(), 'b');
}

// What a device may make of the settings asked of it: another speed (the
// nearest it has), or another format.
TEST(SerialPortTest, SettingsThatDidNotTakeAreNamed) {
  termios good{};
  good.c_cflag = CS8 | CLOCAL | CREAD;
  cfsetispeed(&good, B115200);
  cfsetospeed(&good, B115200);
  struct Case {
    std::function<void(termios&)> change;
    std::string message;
  } cases[] = {
      {.change = [](termios&) {}, .message = ""},
      {.change = [](termios& t) { cfsetospeed(&t, B57600); },
       .message = "ERROR: serial port /dev/ttyUSB0 does not take 115200 baud"},
      {.change = [](termios& t) { cfsetispeed(&t, B9600); },
       .message = "ERROR: serial port /dev/ttyUSB0 does not take 115200 baud"},
      {.change = [](termios& t) { t.c_cflag |= CSTOPB; },
       .message = "ERROR: serial port /dev/ttyUSB0 does not take 115200 baud, 8 data bits, no "
                  "parity, 1 stop bit"},
      {.change = [](termios& t) { t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB; },
       .message = "ERROR: serial port /dev/ttyUSB0 does not take 115200 baud, 8 data bits, no "
                  "parity, 1 stop bit"},
  };
  for (const Case& c : cases) {
    termios taken = good;
    c.change(taken);
    EXPECT_EQ(RefusedSettings("/dev/ttyUSB0", 115200, taken), c.message);
  }
}

TEST(SerialPortTest, DevicesThatCannotBeUsed) {
  EXPECT_EQ(ErrorOf("/nonexistent/ttyX"),
            "ERROR: cannot open serial port /nonexistent/ttyX: No such file or directory");
  EXPECT_EQ(ErrorOf("/dev/null"), "ERROR: serial port /dev/null is not a terminal device");
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  EXPECT_EQ(ErrorOf(pty.SlaveName(), 300),
            "ERROR: serial port " + pty.SlaveName() + ": 300 baud is not supported");
}

// A user who may not open the port is told the group that owns it and how to
// join it. The superuser may open anything, so the test opens as nobody.
TEST(SerialPortTest, ADeniedPortNamesItsGroupAndHowToJoinIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing to another user needs the superuser";
  common::TestDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  std::string device = dir / "ttyX";
  dir.WriteFile("ttyX", "");
  ASSERT_EQ(::chown(device.c_str(), 0, 4242), 0);
  ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
  testing_support::ChildEnd end = testing_support::RunInChild([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) return 99;
    std::fputs(ErrorOf(device).c_str(), stderr);
    return 0;
  });
  EXPECT_EQ(end.exit_code, 0);
  EXPECT_EQ(end.error_output,
            "ERROR: cannot open serial port " + device +
                ": Permission denied (the device belongs to the "
                "group 4242; join it with sudo usermod -aG 4242 $USER, then log in again)");
}

TEST(SerialPortTest, PortIsHeldExclusively) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  const std::string in_use =
      "ERROR: serial port " + pty.SlaveName() + " is in use by another program";
  {
    SerialPort first;
    first.Open(pty.SlaveName(), 4800);
    EXPECT_EQ(ErrorOf(pty.SlaveName()), in_use);
  }
  EXPECT_EQ(ErrorOf(pty.SlaveName()), "") << "free again once closed";

  // Another program's lock.
  int other = ::open(pty.SlaveName().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_EQ(ErrorOf(pty.SlaveName()), in_use);
  ::close(other);
}

TEST(SerialPortTest, DeviceThatDisappearsIsReported) {
  for (int operation = 0; operation < 3; ++operation) {
    TestPty pty;
    ASSERT_TRUE(pty.Ok());
    SerialPort port;
    port.Open(pty.SlaveName(), 4800);
    pty.CloseSlave();
    pty.CloseMaster();
    try {
      switch (operation) {
        case 0:
          port.ByteWaiting();
          break;
        case 1:
          for (int i = 0; i < 100000; ++i) port.Send('x');
          break;
        default:
          port.AwaitReply(std::chrono::milliseconds(1000));
          break;
      }
      ADD_FAILURE() << "operation " << operation << " did not notice";
    } catch (const DeviceError& e) {
      EXPECT_EQ(std::string(e.what()),
                "ERROR: serial port " + pty.SlaveName() + " was disconnected");
      EXPECT_NE(dynamic_cast<const PortVanished*>(&e), nullptr) << "it may come back";
    }
    EXPECT_FALSE(port.IsOpen());
  }
}

}  // namespace
}  // namespace platform
