#include "loader/transfer.h"

#include <gtest/gtest.h>

#include "common/output_file.h"
#include "platform/port_trace.h"
#include "testing/console_doubles.h"
#include "testing/memory_file_system.h"
#include "testing/port_double.h"

namespace loader {
namespace {

struct TransferFixture {
  TransferFixture() {
    devices.console = &console;
    devices.port = &port;
    image.Clear();
  }
  // The parallel port's transfer and reset: the devices hold no emulator.
  void Send() { SendToTarget(devices, options, image); }
  void Reset() { ResetTarget(devices, options); }
  testing_support::StringConsole console;
  testing_support::RecordingPort port;
  Devices devices;
  Options options;
  common::MemoryImage image;
};

TEST(SendImage, EachByteIsDataThenAStrobePulse) {
  TransferFixture f;
  f.image.Store(0, 0x02);
  f.image.Store(2, 0x30);
  f.Send();
  EXPECT_EQ(f.port.Log(),
            "DATA 02\nCONTROL 05\nCONTROL 04\n"
            "DATA FF\nCONTROL 05\nCONTROL 04\n"
            "DATA 30\nCONTROL 05\nCONTROL 04\n");
  EXPECT_EQ(f.port.Flushes(), 1);
  EXPECT_EQ(f.console.Text(), "putting RAM data to EPROM-SIMULATOR ..(3 BYTES) written\n");
}

TEST(SendImage, AnEmptyImageStillSendsAddressZero) {
  TransferFixture f;
  f.Send();
  EXPECT_EQ(f.port.Log(), "DATA FF\nCONTROL 05\nCONTROL 04\n");
  EXPECT_EQ(f.console.Text(), "putting RAM data to EPROM-SIMULATOR ..(1 BYTES) written\n");
}

TEST(SendImage, AFullImageSends32768Bytes) {
  TransferFixture f;
  for (unsigned a = 0; a <= common::kTopImageAddress; ++a) {
    f.image.Store(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(a * 7));
  }
  f.Send();
  const std::string& log = f.port.Log();
  EXPECT_EQ(log.size(), 32768u * (8 + 11 + 11));
  EXPECT_EQ(log.substr(0, 8), "DATA 00\n");
  EXPECT_EQ(log.substr(log.size() - 30), "DATA F9\nCONTROL 05\nCONTROL 04\n");  // 7FFF * 7
  EXPECT_EQ(f.console.Text(), "putting RAM data to EPROM-SIMULATOR ..(32768 BYTES) written\n");
}

TEST(ResetSimulator, InitLowForAHundredMillisecondsAndNoData) {
  TransferFixture f;
  f.Reset();
  EXPECT_EQ(f.port.Log(), "CONTROL 00\nDELAY 100\nCONTROL 04\n");
  EXPECT_EQ(f.console.Text(), "RESET\n");
}

// A trace holds its lines back; once a transfer or a reset is done, all of
// its lines are in the file (for someone who follows it as it grows), not
// only at the end of the run.
TEST(TraceOfATarget, EachTransferAndResetIsInTheFileWhenItIsDone) {
  struct Case {
    const char* what;
    void (*step)(TransferFixture&);
    std::string traced;
  } cases[] = {
      {"transfer", [](TransferFixture& f) { f.Send(); }, "DATA FF\nCONTROL 05\nCONTROL 04\n"},
      {"reset", [](TransferFixture& f) { f.Reset(); }, "CONTROL 00\nDELAY 100\nCONTROL 04\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::MemoryFileSystem files;
    auto file = std::make_unique<common::OutputFile>();
    file->Create(files, "TRACE");
    testing_support::VirtualClock clock;
    platform::TracePort trace(std::move(file), clock);
    TransferFixture f;
    f.devices.port = &trace;
    c.step(f);
    EXPECT_EQ(files.ReadFile("TRACE"), c.traced);
    trace.Close();
  }
}

// The pulse's shape, after the byte of an empty image: STROBE active, a
// wait, STROBE inactive, a wait, each wait the count taken as signed (so
// 8000 and above wait not at all).
TEST(StrobePulse, ActiveWaitIdleWait) {
  struct Case {
    std::uint16_t wait;
    const char* count;
  } cases[] = {{0, "0"}, {20, "20"}, {0x7FFF, "32767"}, {0x8000, "-32768"}, {0xFFFF, "-1"}};
  for (const Case& c : cases) {
    TransferFixture f;
    f.devices.clock = &f.port.LogClock();
    f.options.WaitCount = c.wait;
    f.Send();
    EXPECT_EQ(f.port.Log(), "DATA FF\n" + std::string("CONTROL 05\nWAIT ") + c.count +
                                "\nCONTROL 04\nWAIT " + c.count + "\n")
        << c.wait;
  }
}

TEST(StrobePulse, AnyWaitCountKeepsTheSequence) {
  for (std::uint16_t wait : {0, 1, 20, 0x7FFF, 0x8000, 0xFFFF}) {
    TransferFixture f;
    f.options.WaitCount = wait;
    f.Send();
    EXPECT_EQ(f.port.Log(), "DATA FF\n" + std::string("CONTROL 05\nCONTROL 04\n")) << wait;
  }
}

}  // namespace
}  // namespace loader
