/*
 * Runs a SerialPort against two kinds of far side and compares what the device ends up with, what
 * the port returns and the exact text of its errors. A pseudo-terminal exercises the real system
 * calls: the test reads settings through the slave and plays the other end through the master. A
 * fake device on a virtual clock stands in for what a pseudo-terminal lacks, such as parity, modem
 * lines and the time bytes take to leave. The refusal messages are also checked directly, from
 * termios values built by hand. Where a port lives in an inner block, the end of that block is
 * part of the test, since the destructor closes the device and gives its settings back.
 */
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

#include "platform/any_speed.h"
#include "testing/child_process.h"
#include "testing/port_double.h"
#include "testing/test_dir.h"
#include "testing/test_pty.h"

namespace platform {
namespace {

using std::chrono::steady_clock;
using testing_support::FakeSerialDevice;
using testing_support::ReadUntilQuiet;
using testing_support::SettingsOf;
using testing_support::TestPty;
using testing_support::VirtualClock;

// Gives the 256 byte values in rising order. Among them are zero, CR, LF, XON, XOFF and the
// interrupt character, which a line not fully raw would swallow or change. Since zero comes first,
// the string is usable only with its size, not as a C string.
std::string AllBytes() {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  return all;
}

// Opens the path with a port of its own and gives the text of the DeviceError, or an empty string
// when opening worked. That port is destroyed on return, so a successful call leaves the device
// free again. An exception of another type goes on to the test and fails it.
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
  // Terminal settings belong to the terminal and not to a descriptor, so the test's own slave
  // descriptor shows what the port changes through its separate one.
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.Slave(), &before), 0);
  {
    SerialPort port;
    port.Open(pty.SlaveName(), 9600);
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.Slave(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B9600));
    // The mask also names bits that must be off: PARENB, CSTOPB and CRTSCTS are missing from the
    // expected value, so any of them left on fails the comparison along with a wrong size.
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
  // The cast to an unsigned byte keeps values from 128 up intact where char is signed.
  for (char c : AllBytes()) port.Send(static_cast<std::uint8_t>(c));
  EXPECT_EQ(ReadUntilQuiet(pty.Master(), 256, 2000), AllBytes());

  EXPECT_FALSE(port.ByteWaiting());
  ASSERT_EQ(::write(pty.Master(), AllBytes().data(), 256), 256);
  std::string got;
  auto deadline = steady_clock::now() + std::chrono::seconds(5);
  // ByteWaiting never waits, so the loop polls; the deadline keeps a lost byte from hanging the
  // test, and the comparison after it then shows what is missing.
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

  // Both bytes arrive together, so the second call must give the one left over from the first
  // instead of losing it. The escape ends before the x, which is no hexadecimal digit: the bytes
  // are 6 and 'x'.
  ASSERT_EQ(::write(pty.Master(), "\x06x", 2), 2);
  const auto wait = std::chrono::milliseconds(1000);
  EXPECT_EQ(port.AwaitReply(wait), 6);
  EXPECT_EQ(port.AwaitReply(wait), 'x');

  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // 0xff is the value that tells a byte from a timeout: widened from a signed char it would be
    // -1, the answer for no reply, so it has to come back as 255.
    ASSERT_EQ(::write(pty.Master(), "\xff", 1), 1);
  });
  EXPECT_EQ(port.AwaitReply(wait), 255);
  late.join();

  auto start = steady_clock::now();
  EXPECT_EQ(port.AwaitReply(wait), -1);
  auto waited = steady_clock::now() - start;
  // The lower bound is exact, while the upper one leaves three seconds of slack for a busy
  // machine.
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
  // A limit of zero only looks. The 'b' came with the same write as the 'a', so it must be found
  // without any waiting.
  EXPECT_TRUE(port.WaitForByte(std::chrono::milliseconds(0))) << "one is still waiting";
  EXPECT_EQ(port.Receive(), 'b');
}

// What was read into the port's buffer and what the device still holds
// both go; what comes after is received.
TEST(SerialPortTest, DropInputDropsTheReadAndTheUnread) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  SerialPort port;
  port.Open(pty.SlaveName(), 115200);
  ASSERT_EQ(::write(pty.Master(), "banner", 6), 6);
  ASSERT_TRUE(port.WaitForByte(std::chrono::seconds(5)));
  EXPECT_EQ(port.Receive(), 'b');
  ASSERT_EQ(::write(pty.Master(), "more", 4), 4);  // held by the device, not read yet
  port.DropInput();
  EXPECT_FALSE(port.WaitForByte(std::chrono::milliseconds(100)));
  // The prompt character occurs in neither "banner" nor "more", so receiving it first shows that
  // nothing older was left in front of it.
  ASSERT_EQ(::write(pty.Master(), ">", 1), 1);
  ASSERT_TRUE(port.WaitForByte(std::chrono::seconds(5)));
  EXPECT_EQ(port.Receive(), '>');
}

// What a device may make of the settings asked of it: another speed (the
// nearest it has), or another format.
TEST(SerialPortTest, SettingsThatDidNotTakeAreNamed) {
  // The settings of a device that took everything: 115200 baud in both directions and 8N1. Each
  // case spoils a copy of them in one respect.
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
  // A wrong speed in either direction alone is enough for a refusal, and the message then names
  // just the speed; a wrong format makes it spell out the whole format.
  for (const Case& c : cases) {
    termios taken = good;
    c.change(taken);
    EXPECT_EQ(RefusedSettings("/dev/ttyUSB0", 115200, taken), c.message);
  }
}

// The same for other formats, other speeds and flow control.
TEST(SerialPortTest, FormatsAndFlowControlThatDidNotTakeAreNamed) {
  // No speed is stored here, because 14400 baud has no termios code; the speeds reach
  // RefusedSettings as separate numbers instead.
  termios seven_even{};
  seven_even.c_cflag = CS7 | PARENB | CLOCAL | CREAD;
  const LineFormat asked{.baud = 14400, .data_bits = 7, .parity = Parity::kEven};
  struct Case {
    std::function<void(termios&)> change;
    // The speed the device reports for both directions. One bit per second off, 14401 for 14400,
    // already counts as refused.
    int speed;
    LineFormat asked;
    std::string message;
  } cases[] = {
      {.change = [](termios&) {}, .speed = 14400, .asked = asked, .message = ""},
      {.change = [](termios&) {},
       .speed = 14401,
       .asked = asked,
       .message = "ERROR: serial port P does not take 14400 baud"},
      {.change = [](termios& t) { t.c_cflag = (t.c_cflag & ~CSIZE & ~PARENB) | CS8; },
       .speed = 14400,
       .asked = asked,
       .message = "ERROR: serial port P does not take 14400 baud, 7 data bits, even parity, 1 "
                  "stop bit"},
      {.change = [](termios& t) { t.c_cflag |= PARODD; },
       .speed = 14400,
       .asked = asked,
       .message = "ERROR: serial port P does not take 14400 baud, 7 data bits, even parity, 1 "
                  "stop bit"},
      {.change = [](termios& t) { t.c_cflag |= CMSPAR | PARODD; },
       .speed = 14400,
       .asked = {.baud = 14400, .data_bits = 7, .parity = Parity::kMark},
       .message = ""},
      {.change = [](termios& t) { t.c_cflag |= CMSPAR; },
       .speed = 14400,
       .asked = {.baud = 14400, .data_bits = 7, .parity = Parity::kSpace, .stop_bits = 2},
       .message = "ERROR: serial port P does not take 14400 baud, 7 data bits, space parity, 2 "
                  "stop bits"},
      {.change = [](termios& t) { t.c_cflag |= CRTSCTS; },
       .speed = 14400,
       .asked = asked,
       .message = "ERROR: serial port P does not take 14400 baud without flow control"},
      {.change = [](termios&) {},
       .speed = 14400,
       .asked =
           {.baud = 14400, .data_bits = 7, .parity = Parity::kEven, .flow = FlowControl::kRtsCts},
       .message = "ERROR: serial port P does not take 14400 baud RTS/CTS flow control"},
      {.change = [](termios& t) { t.c_iflag |= IXON; },
       .speed = 14400,
       .asked =
           {.baud = 14400, .data_bits = 7, .parity = Parity::kEven, .flow = FlowControl::kXonXoff},
       .message = "ERROR: serial port P does not take 14400 baud XON/XOFF flow control"},
  };
  // Mark parity needs PARENB, PARODD and CMSPAR together, space parity the same without PARODD. In
  // the space case the parity did take, and the refusal comes from CSTOPB being off while 2 stop
  // bits were asked. IXON without IXOFF does not pass as XON/XOFF.
  for (const Case& c : cases) {
    termios taken = seven_even;
    c.change(taken);
    EXPECT_EQ(RefusedSettings("P", c.asked, taken, c.speed, c.speed), c.message);
  }
}

// What a pseudo-terminal shows of the format: stop bits, any speed (read
// back through termios2), flow control; it keeps 8 bits without parity,
// which is refused. The speed of its own comes back at the close.
TEST(SerialPortTest, FormatAndAnySpeedOnAPseudoTerminal) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  // 31250 baud has no termios code, so putting back the plain settings could not restore it.
  // TerminalMode has to save the number and set it again, which the check after the block proves.
  ASSERT_EQ(SetAnySpeed(pty.Slave(), 31250), 0);
  {
    SerialPort port;
    port.Open(pty.SlaveName(),
              LineFormat{.baud = 14400, .stop_bits = 2, .flow = FlowControl::kRtsCts});
    int in = 0, out = 0;
    ASSERT_EQ(GetAnySpeeds(pty.Slave(), in, out), 0);
    EXPECT_EQ(out, 14400);
    EXPECT_EQ(in, 14400);
    termios t = SettingsOf(pty.Slave());
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS),
              static_cast<tcflag_t>(CS8 | CSTOPB | CRTSCTS));
  }
  int in = 0, out = 0;
  ASSERT_EQ(GetAnySpeeds(pty.Slave(), in, out), 0);
  EXPECT_EQ(out, 31250) << "the speed it had before";
  {
    SerialPort port;
    port.Open(pty.SlaveName(), LineFormat{.baud = 57600, .flow = FlowControl::kXonXoff});
    EXPECT_EQ(SettingsOf(pty.Slave()).c_iflag & (IXON | IXOFF),
              static_cast<tcflag_t>(IXON | IXOFF));
  }
  EXPECT_EQ(ErrorOf(pty.SlaveName(), 0),
            "ERROR: serial port " + pty.SlaveName() + ": 0 baud is not supported");
  SerialPort port;
  try {
    // The pseudo-terminal accepts the call but keeps 8 bits without parity, so the refusal can
    // only come from reading the settings back.
    port.Open(pty.SlaveName(), LineFormat{.baud = 9600, .data_bits = 7, .parity = Parity::kEven});
    ADD_FAILURE() << "7E1 on a pseudo-terminal";
  } catch (const DeviceError& e) {
    EXPECT_EQ(std::string(e.what()), "ERROR: serial port " + pty.SlaveName() +
                                         " does not take 9600 baud, 7 data bits, even parity, 1 "
                                         "stop bit");
  }
  // The port object outlives the failed Open, which must have closed the device again and not left
  // it half set up.
  EXPECT_FALSE(port.IsOpen());
}

// A serial device as the port double plays it.
class SerialDeviceTest : public ::testing::Test {
 protected:
  // Declared before the device, which is constructed with it, since members are built in the order
  // of their declaration. Both outlive a port that is local to a test body, whose destructor still
  // calls the device.
  VirtualClock clock_;
  FakeSerialDevice device_{clock_};
};

TEST_F(SerialDeviceTest, FormatsTheDeviceTakesAndThoseItLacks) {
  struct Case {
    LineFormat format;
    // The exact format bits expected within the mask of size, parity and stop bits. Mark and space
    // are the sticky parities: CMSPAR with PARODD holds the parity bit at 1, without it at 0.
    tcflag_t cflag;
  } cases[] = {
      {.format = {.baud = 9600, .data_bits = 7, .parity = Parity::kEven}, .cflag = CS7 | PARENB},
      {.format = {.baud = 9600, .parity = Parity::kOdd, .stop_bits = 2},
       .cflag = CS8 | PARENB | PARODD | CSTOPB},
      {.format = {.baud = 9600, .data_bits = 5, .parity = Parity::kSpace},
       .cflag = CS5 | PARENB | CMSPAR},
      {.format = {.baud = 9600, .data_bits = 6, .parity = Parity::kMark},
       .cflag = CS6 | PARENB | PARODD | CMSPAR},
  };
  for (const Case& c : cases) {
    // A new port for each case, so every turn ends with the destructor restoring the device; the
    // check of c_lflag after the loop relies on that.
    SerialPort port(device_);
    port.Open(device_.path, c.format);
    EXPECT_EQ(device_.settings.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.cflag)
        << FormatName(c.format);
  }
  EXPECT_EQ(FormatName(cases[1].format), "8O2");
  EXPECT_EQ(device_.settings.c_lflag, static_cast<tcflag_t>(ICANON | ECHO)) << "given back";

  device_.has_parity = false;
  SerialPort port(device_);
  try {
    port.Open(device_.path, cases[0].format);
    ADD_FAILURE() << "parity on a device without";
  } catch (const DeviceError& e) {
    EXPECT_EQ(std::string(e.what()),
              "ERROR: serial port /dev/ttyFAKE0 does not take 9600 baud, 7 "
              "data bits, even parity, 1 stop bit");
  }
  EXPECT_FALSE(device_.open) << "closed again";
}

TEST_F(SerialDeviceTest, SpeedsOfTheirOwnAndOnesTheDeviceDoesNotTake) {
  // The limit lies between the speeds tried: 14400 and 115200 fit below it, 250000 does not.
  device_.fastest = 200000;
  SerialPort port(device_);
  port.Open(device_.path, 14400);
  EXPECT_EQ(device_.speed, 14400);
  // The port is still open at 14400 baud here; Open on an open port has to set the device up anew.
  port.Open(device_.path, 115200);
  EXPECT_EQ(device_.speed, 115200) << "by its code";
  EXPECT_EQ(cfgetospeed(&device_.settings), static_cast<speed_t>(B115200));
  try {
    port.Open(device_.path, 250000);
    ADD_FAILURE() << "faster than the device";
  } catch (const DeviceError& e) {
    EXPECT_EQ(std::string(e.what()), "ERROR: serial port /dev/ttyFAKE0 does not take 250000 baud");
  }
}

TEST_F(SerialDeviceTest, ModemLinesAndBreak) {
  SerialPort port(device_);
  port.Open(device_.path, 9600);
  EXPECT_TRUE(port.ModemLineIsOn(ModemLine::kDtr));
  port.SetModemLine(ModemLine::kDtr, false);
  EXPECT_FALSE(port.ModemLineIsOn(ModemLine::kDtr));
  EXPECT_TRUE(port.ModemLineIsOn(ModemLine::kRts));
  port.SetModemLine(ModemLine::kRts, false);
  port.SetModemLine(ModemLine::kDtr, true);
  // Each entry holds the state of both lines after a change, not the line changed: DTR dropped
  // leaves RTS, RTS dropped leaves 0, DTR raised gives DTR alone. The size is asserted first
  // because the entries are then indexed.
  ASSERT_EQ(device_.modem_changes.size(), 3u);
  EXPECT_EQ(device_.modem_changes[0].bits, TIOCM_RTS);
  EXPECT_EQ(device_.modem_changes[1].bits, 0);
  EXPECT_EQ(device_.modem_changes[2].bits, TIOCM_DTR);
  port.SendBreak();
  EXPECT_EQ(device_.breaks.size(), 1u);

  device_.has_modem_lines = false;
  try {
    port.SetModemLine(ModemLine::kRts, true);
    ADD_FAILURE() << "no modem lines";
  } catch (const DeviceError& e) {
    EXPECT_EQ(std::string(e.what()), "ERROR: serial port /dev/ttyFAKE0 has no modem lines (RTS)");
  }
  EXPECT_TRUE(port.IsOpen()) << "the line goes on";
}

// A pseudo-terminal has no modem lines; a BREAK does nothing there.
TEST(SerialPortTest, APseudoTerminalHasNoModemLines) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  SerialPort port;
  port.Open(pty.SlaveName(), 9600);
  try {
    // The result is of no interest; the call has to throw.
    port.ModemLineIsOn(ModemLine::kDtr);
    ADD_FAILURE() << "modem lines on a pseudo-terminal";
  } catch (const DeviceError& e) {
    EXPECT_EQ(std::string(e.what()),
              "ERROR: serial port " + pty.SlaveName() + " has no modem lines (DTR)");
  }
  port.SendBreak();
  EXPECT_TRUE(port.IsOpen());
}

// Bytes take the time of their bits to leave: ten at 9600 baud 8N1 are
// gone after 10.4 ms, at 8E2 after 12.5 ms; Drain waits for that.
TEST_F(SerialDeviceTest, DrainWaitsUntilTheBytesHaveLeft) {
  SerialPort port(device_);
  port.Open(device_.path, 9600);
  port.Send(std::string_view("0123456789"));
  EXPECT_EQ(clock_.Elapsed(), std::chrono::microseconds(0)) << "sent, not yet gone";
  port.Drain();
  // 8N1 puts 10 bits on the line for each byte, 10 / 9600 s or 1041.67 microseconds, counted as
  // 1041 whole ones.
  EXPECT_EQ(clock_.Elapsed(), std::chrono::microseconds(10 * 1041));
  port.Open(device_.path, LineFormat{.baud = 9600, .parity = Parity::kEven, .stop_bits = 2});
  // The virtual clock runs on from the first part, so the second is measured as a difference. 8E2
  // needs 1 + 8 + 1 + 2 = 12 bits, exactly 1250 microseconds at 9600 baud.
  auto start = clock_.Elapsed();
  port.Send(std::string_view("0123456789"));
  port.Drain();
  EXPECT_EQ(clock_.Elapsed() - start, std::chrono::microseconds(10 * 1250));
  EXPECT_EQ(device_.written, "01234567890123456789");
}

// The wait for a reply begins once the bytes sent have left: at 1200 baud a
// record of 521 characters takes 4.3 s to go out, far longer than the wait
// for its ACK, which the board sends when it has the whole record.
TEST_F(SerialDeviceTest, TheWaitForAReplyBeginsOnceTheBytesHaveLeft) {
  SerialPort port(device_);
  port.Open(device_.path, 1200);
  port.Send(std::string(519, 'F') + "\r\n");
  device_.AnswerOnceSent("\x06");
  EXPECT_EQ(port.AwaitReply(std::chrono::milliseconds(1000)), 6);
  // 521 characters of 8333 microseconds make 4341493, and the answer adds nothing. A wait counted
  // from the Send would have given up after 1000000.
  EXPECT_EQ(clock_.Elapsed(), std::chrono::microseconds(521 * 8333)) << "answered when sent";
  EXPECT_EQ(port.AwaitReply(std::chrono::milliseconds(1000)), -1) << "no more answers";
  EXPECT_EQ(clock_.Elapsed(), std::chrono::microseconds(521 * 8333 + 1000000));
}

TEST_F(SerialDeviceTest, WhatIsWaitingIsReceivedInOneBlock) {
  SerialPort port(device_);
  port.Open(device_.path, 9600);
  std::string got;
  port.ReceiveWaiting(got);
  EXPECT_EQ(got, "");
  device_.incoming = "hello, board";
  ASSERT_TRUE(port.ByteWaiting());
  EXPECT_EQ(port.Receive(), 'h');
  // ByteWaiting took all 12 characters into the port's buffer and Receive removed one, so the 11
  // others come from there.
  port.ReceiveWaiting(got);
  EXPECT_EQ(got, "ello, board");
  device_.incoming = std::string(5000, 'x');
  // ReceiveWaiting appends, so the earlier text must go before the size is judged. Of the 5000
  // characters one read takes no more than the buffer's 4096.
  got.clear();
  port.ReceiveWaiting(got);
  EXPECT_EQ(got.size(), 4096u) << "one read";
}

TEST(SerialPortTest, DevicesThatCannotBeUsed) {
  EXPECT_EQ(ErrorOf("/nonexistent/ttyX"),
            "ERROR: cannot open serial port /nonexistent/ttyX: No such file or directory");
  EXPECT_EQ(ErrorOf("/dev/null"), "ERROR: serial port /dev/null is not a terminal device");
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  EXPECT_EQ(ErrorOf(pty.SlaveName(), 0),
            "ERROR: serial port " + pty.SlaveName() + ": 0 baud is not supported");
}

// A user who may not open the port is told the group that owns it and how to
// join it. The superuser may open anything, so the test opens as nobody.
TEST(SerialPortTest, ADeniedPortNamesItsGroupAndHowToJoinIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing to another user needs the superuser";
  testing_support::TestDir dir;
  // Other users must be able to pass through the directory, or the denial would come from there
  // and not from the device's own mode.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  std::string device = dir / "ttyX";
  // An ordinary file will do: opening it is refused before it matters that it is no terminal.
  dir.WriteFile("ttyX", "");
  ASSERT_EQ(::chown(device.c_str(), 0, 4242), 0);
  ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
  testing_support::ChildEnd end = testing_support::RunInChild([&] {
    // The user is changed last, because dropping the groups and setting the group need the
    // superuser's rights. It happens in a child process since it cannot be undone; 99 marks a
    // failure of these steps.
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
    // A flock lock belongs to the opened file and not to the process, so a second port in the same
    // process is turned away just as another program would be.
    EXPECT_EQ(ErrorOf(pty.SlaveName()), in_use);
  }
  EXPECT_EQ(ErrorOf(pty.SlaveName()), "") << "free again once closed";

  // Another program's lock.
  int other = ::open(pty.SlaveName().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  // This call would block while someone held the lock, so it depends on the ports above being
  // closed by now.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_EQ(ErrorOf(pty.SlaveName()), in_use);
  ::close(other);
}

TEST(SerialPortTest, DeviceThatDisappearsIsReported) {
  // Polling, sending and waiting for a reply must each notice the loss on their own. Noticing it
  // closes the port, so every turn starts with a new terminal.
  for (int operation = 0; operation < 3; ++operation) {
    TestPty pty;
    ASSERT_TRUE(pty.Ok());
    SerialPort port;
    port.Open(pty.SlaveName(), 4800);
    pty.CloseSlave();
    // Closing the master hangs up the slave side, which the port still holds open through its own
    // descriptor.
    pty.CloseMaster();
    try {
      switch (operation) {
        case 0:
          port.ByteWaiting();
          break;
        case 1:
          // The first Send that fails leaves the loop by its exception; the large count only
          // bounds the attempt.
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
      // The handler catches the base class, so the cast checks the actual type, by which a caller
      // can tell a vanished device from one that cannot be used.
      EXPECT_NE(dynamic_cast<const PortVanished*>(&e), nullptr) << "it may come back";
    }
    EXPECT_FALSE(port.IsOpen());
  }
}

}  // namespace
}  // namespace platform
