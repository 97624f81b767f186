#include "terminal/linux_devices.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/key_decoder.h"
#include "terminal/terminal_driver.h"
#include "testing/fake_devices.h"
#include "testing/port_double.h"
#include "testing/test_pty.h"

namespace terminal {
namespace {

using testing_support::FakeDevices;
using testing_support::FakeLine;

// The system's waits, each recorded with the time it was given; a wait
// longer than a second (or without an end) is cut to a second, so that a
// wait too long shows here and does not hold the test up.
class RecordedWaits : public testing_support::FakeSerialDevice {
 public:
  explicit RecordedWaits(testing_support::VirtualClock& clock) : FakeSerialDevice(clock) {}
  int Poll(pollfd* fds, nfds_t count, int timeout_ms) override {
    timeouts.push_back(timeout_ms);
    constexpr int kLongest = 1000;
    int cut = timeout_ms < 0 || timeout_ms > kLongest ? kLongest : timeout_ms;
    return platform::SystemTtyCalls().Poll(fds, count, cut);
  }
  std::vector<int> timeouts;
};

// An ESC typed alone is told from an escape sequence once the ESC wait has
// passed; no wait for keys may last longer meanwhile, neither the dialog's
// idle wait nor the look for a port that vanished (every 500 ms), or ESC
// would act only after it.
TEST(LinuxKeyInputTest, AnEscIsTakenWithinTheEscWaitWhateverIsAwaited) {
  struct Case {
    const char* what;
    std::string typed;
  } cases[] = {
      {"the dialog's idle wait", "\x1b"},
      {"a port that vanished", "p\x1b"},  // the board's port goes with "p"
  };
  testing_support::NullOutput null;
  ASSERT_GE(null.Fd(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestPty keyboard;
    ASSERT_TRUE(keyboard.Ok());
    LinuxScreen screen(null.Fd());
    LinuxSerialLine no_line;  // the session's line is the double's
    testing_support::VirtualClock clock;
    RecordedWaits waits(clock);
    LinuxKeyInput keys(keyboard.Slave(), screen, no_line, waits);
    keys.KeyPressed();  // raw from here on, as at the first look for a key
    ASSERT_TRUE(keyboard.Type(c.typed));
    ASSERT_TRUE(keyboard.SlaveReadable(5000));
    FakeDevices d;
    d.line.board = [](std::uint8_t b, FakeLine& line) {
      if (b == 'p') line.Pull(1000);
    };
    Peltix p;
    p.devices = d.All();
    p.devices.keys = &keys;
    EXPECT_EQ(RunPeltix(p, {}), 0);
    EXPECT_EQ(d.line.sent, c.typed.substr(0, c.typed.size() - 1));
    ASSERT_FALSE(waits.timeouts.empty());
    for (int timeout : waits.timeouts) {
      EXPECT_GE(timeout, 0) << "a wait without an end";
      EXPECT_LE(timeout, platform::KeyDecoder::kEscapeWait.count());
    }
  }
}

// What the session sent last is still on its way when it ends: at the
// line's speed, bytes take their time to leave the port, and the port is
// closed only once they have, none thrown away.
TEST(LinuxSerialLineTest, BytesQueuedAtTheEndLeaveWholeBeforeThePortCloses) {
  testing_support::VirtualClock clock;
  testing_support::FakeSerialDevice device(clock);
  const std::string record = ":10010000214601360121470136007EFE09D2190140\r\n";
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += record;  // 180 bytes: 1.5 s at 1200 baud
  {
    LinuxSerialLine line(device);
    line.InitSerial(device.path, {.baud = 1200});
    line.SendBytes(bytes);
  }
  EXPECT_FALSE(device.open);
  EXPECT_EQ(device.thrown_away, "");
  EXPECT_EQ(device.written, bytes);
  ASSERT_EQ(device.left.size(), bytes.size());
  EXPECT_GE(clock.Now(), device.left.back()) << "closed before the last byte had left";
}

// On a pseudo-terminal the bytes have left at once, but wait on its far side
// until it reads them; a reader that has read nothing yet when the session
// ends still gets every byte.
TEST(LinuxSerialLineTest, BytesAFarSideHasNotReadYetAreNotThrownAway) {
  testing_support::TestPty far;
  ASSERT_TRUE(far.Ok());
  // More than the far side's terminal holds at once (4 KiB), less than the
  // pseudo-terminal takes before a write waits.
  std::string bytes(6000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + i % 26);
  {
    LinuxSerialLine line;
    line.InitSerial(far.SlaveName(), {.baud = 115200});
    line.SendBytes(bytes);
  }
  std::string got = testing_support::ReadUntilQuiet(far.Master(), bytes.size(), 2000);
  EXPECT_EQ(got.size(), bytes.size());
  EXPECT_TRUE(got == bytes);
}

}  // namespace
}  // namespace terminal
