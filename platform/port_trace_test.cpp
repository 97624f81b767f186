/*
 * Checks a pause end to end with a real file on disk and a clock that returns at once. The port
 * calls the clock in the middle of Delay, and the clock reads the file back at that moment, so the
 * test sees what had been handed on before the wait.
 */
#include "platform/port_trace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/posix_file_system.h"
#include "testing/test_dir.h"

namespace platform {
namespace {

// A clock that, when a sleep begins, notes what the trace file holds.
class SnapshotClock : public Clock {
 public:
  SnapshotClock(const testing_support::TestDir& dir, std::string name)
      : dir_(dir), name_(std::move(name)) {}
  void WaitLoop(std::int16_t) override {}
  void Sleep(std::chrono::nanoseconds duration) override {
    sleeps.push_back(duration);
    // Lines still held in a buffer would be absent from this snapshot.
    seen.push_back(dir_.ReadFile(name_));
  }
  std::vector<std::chrono::nanoseconds> sleeps;
  std::vector<std::string> seen;

 private:
  const testing_support::TestDir& dir_;
  std::string name_;
};

TEST(TracePort, APauseIsTracedHandedOnAndSleptOnTheClock) {
  testing_support::TestDir dir;
  PosixFileSystem disk;
  auto file = std::make_unique<common::OutputFile>();
  file->Create(disk, dir / "trace");
  SnapshotClock clock(dir, "trace");
  {
    TracePort port(std::move(file), clock);
    port.WriteControl(0x00);
    port.Delay(100);
    port.WriteControl(0x04);
    // Closed before the final read, since CONTROL 04 follows the last pause and may still be held.
    port.Close();
  }
  EXPECT_EQ(clock.sleeps, std::vector<std::chrono::nanoseconds>{std::chrono::milliseconds(100)});
  EXPECT_EQ(clock.seen, std::vector<std::string>{"CONTROL 00\nDELAY 100\n"})
      << "the trace is on disk while the pause lasts";
  EXPECT_EQ(dir.ReadFile("trace"), "CONTROL 00\nDELAY 100\nCONTROL 04\n");
}

}  // namespace
}  // namespace platform
