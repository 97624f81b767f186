/*
 * Checks the folder watch against real files in a temporary directory, and the quiet period
 * against made-up times. The first part changes the folder one step at a time and calls Take after
 * each, which empties the waiting events, so every expectation covers only the step just before
 * it. The second part passes its own time points to Note, Take and WaitMs, so it needs no sleeping
 * and can test exact milliseconds.
 */
#include "platform/folder_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "testing/test_dir.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

struct Seen {
  bool written, being_written, folder_gone;
};

// The failure line is the same for every call, so `what` is what tells the steps apart.
void ExpectSeen(const FileChanges& got, Seen want, const char* what) {
  EXPECT_EQ(got.written, want.written) << what;
  EXPECT_EQ(got.being_written, want.being_written) << what;
  EXPECT_EQ(got.folder_gone, want.folder_gone) << what;
}

// The file system queues an event as the call that causes it returns, so
// the watch has it at once.
TEST(FolderWatch, SeesTheFileWrittenOverRenamedOrCreatedAndNoOther) {
  testing_support::TestDir dir;
  dir.WriteFile("PROG.HEX", "old");
  FolderWatch watch;
  std::string error;
  ASSERT_TRUE(watch.Start(dir / "prog.hex", error)) << error;
  ExpectSeen(watch.Take(), {false, false, false}, "nothing yet");

  // Opened by hand because the descriptor must stay open across the next look, to show a write
  // without its close.
  int fd = ::open((dir / "PROG.HEX").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "new", 3), 3);
  ExpectSeen(watch.Take(), {false, true, false}, "written to and still open");
  ::close(fd);
  ExpectSeen(watch.Take(), {true, false, false}, "closed: a new version");

  dir.WriteFile("PROG.TMP", "built");
  ExpectSeen(watch.Take(), {false, false, false}, "another name");
  std::filesystem::rename(dir / "PROG.TMP", dir / "PROG.HEX");
  ExpectSeen(watch.Take(), {true, false, false}, "renamed into place");

  std::filesystem::remove(dir / "PROG.HEX");
  ExpectSeen(watch.Take(), {false, false, false}, "removed: no new version");
  // Creation, write and close fall into one look here; the close comes last, so being_written ends
  // up false.
  dir.WriteFile("prog.hex", "written anew in another case");
  ExpectSeen(watch.Take(), {true, false, false}, "created, written and closed");

  std::filesystem::remove_all(dir.Path());
  EXPECT_TRUE(watch.Take().folder_gone);
}

TEST(FolderWatch, AFolderThatCannotBeWatchedIsNamed) {
  FolderWatch watch;
  std::string error;
  EXPECT_FALSE(watch.Start("/nonexistent/prog.hex", error));
  // The message names the folder with its trailing slash, not the file, followed by the system's
  // text for the error.
  EXPECT_EQ(error, "cant watch /nonexistent/: No such file or directory");
}

TEST(QuietPeriod, ANewVersionIsTakenOnceItHasBeenQuietFor200ms) {
  using TimePoint = QuietPeriod::TimePoint;
  const TimePoint t0{};
  const FileChanges closed{.written = true};
  const FileChanges writing{.being_written = true};
  QuietPeriod quiet;
  EXPECT_FALSE(quiet.Take(t0));
  EXPECT_EQ(quiet.WaitMs(t0), -1) << "nothing on its way";

  quiet.Note(closed, t0);
  EXPECT_EQ(quiet.WaitMs(t0 + milliseconds(50)), 150);
  EXPECT_FALSE(quiet.Take(t0 + milliseconds(199)));
  EXPECT_TRUE(quiet.Take(t0 + milliseconds(200)));
  EXPECT_FALSE(quiet.Take(t0 + milliseconds(900))) << "taken once";

  // Each event starts the quiet time again.
  quiet.Note(closed, t0 + milliseconds(1000));
  quiet.Note(closed, t0 + milliseconds(1150));
  // The close at 1000 alone would be due at 1200; the one at 1150 moves that to 1350.
  EXPECT_FALSE(quiet.Take(t0 + milliseconds(1300)));
  EXPECT_TRUE(quiet.Take(t0 + milliseconds(1350)));

  // A write after the close holds the version back until the next close.
  quiet.Note(closed, t0 + milliseconds(2000));
  quiet.Note(writing, t0 + milliseconds(2010));
  EXPECT_FALSE(quiet.Take(t0 + milliseconds(3000)));
  // Although a write was noted, only another close can complete the version, so there is no time
  // to wait for.
  EXPECT_EQ(quiet.WaitMs(t0 + milliseconds(3000)), -1);
  quiet.Note(closed, t0 + milliseconds(3100));
  EXPECT_TRUE(quiet.Take(t0 + milliseconds(3300)));

  // Within one look a write and then the close make a new version; the
  // close and then a write do not.
  quiet.Note({.written = true, .being_written = false}, t0 + milliseconds(4000));
  EXPECT_TRUE(quiet.Take(t0 + milliseconds(4200)));
  // With both flags set the write counts as the later event, so 200 ms of quiet completes nothing.
  quiet.Note({.written = true, .being_written = true}, t0 + milliseconds(5000));
  EXPECT_FALSE(quiet.Take(t0 + milliseconds(5200)));
}

}  // namespace
}  // namespace platform
