#include "common/file_system.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>

#include "testing/test_dir.h"

namespace common {
namespace {

std::string ReadAll(ByteSource& source) {
  std::string text;
  char buffer[7];
  int error = 0;
  std::ptrdiff_t n;
  while ((n = source.Read(buffer, sizeof buffer, error)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  EXPECT_EQ(n, 0) << "error " << error;
  return text;
}

TEST(PosixFileSystem, EntriesAndDirectories) {
  TestDir dir;
  PosixFileSystem files;
  dir.WriteFile("a.hex", "");
  std::filesystem::create_directory(dir / "Sub");
  std::filesystem::create_symlink(dir / "nowhere", dir / "LINK");
  EXPECT_TRUE(files.Exists(dir / "a.hex"));
  EXPECT_TRUE(files.Exists(dir / "Sub"));
  EXPECT_TRUE(files.Exists(dir / "LINK")) << "a link counts as itself";
  EXPECT_FALSE(files.Exists(dir / "A.HEX"));
  std::vector<std::string> names;
  ASSERT_TRUE(files.ListDirectory(dir.Path(), names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LINK", "Sub", "a.hex"}));
  EXPECT_FALSE(files.ListDirectory(dir / "none", names));
}

TEST(PosixFileSystem, ReadingAFileAndWhatCannotBeRead) {
  TestDir dir;
  PosixFileSystem files;
  dir.WriteFile("in", "twenty bytes of text");
  int error = 0;
  std::unique_ptr<ByteSource> in = files.OpenForReading(dir / "in", error);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ReadAll(*in), "twenty bytes of text");
  EXPECT_EQ(files.OpenForReading(dir / "missing", error), nullptr);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(files.OpenForReading(dir.Path(), error), nullptr);
  EXPECT_EQ(error, EISDIR);
}

TEST(PosixFileSystem, CreatingReplacesAndOpeningForWritingKeepsUntilTruncated) {
  TestDir dir;
  PosixFileSystem files;
  int error = 0;
  dir.WriteFile("new", "old contents");
  std::unique_ptr<ByteSink> out = files.Create(dir / "new", error);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Write("ab", error));
  EXPECT_TRUE(out->Close(error));
  EXPECT_EQ(dir.ReadFile("new"), "ab");
  out = files.Create(dir / "new", error);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Write("longer than before", error));
  EXPECT_TRUE(out->Close(error));
  EXPECT_EQ(dir.ReadFile("new"), "longer than before");
  out = files.Create(dir / "new", error);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Write("cut", error));
  out.reset();
  EXPECT_EQ(dir.ReadFile("new"), "cut") << "released after a stop, it holds what was written";

  dir.WriteFile("trace", "old contents");
  out = files.OpenForWriting(dir / "trace", error);
  ASSERT_NE(out, nullptr);
  EXPECT_GE(out->Descriptor(), 0);
  EXPECT_TRUE(out->Write("NEW", error));
  EXPECT_TRUE(out->Close(error));
  EXPECT_EQ(dir.ReadFile("trace"), "NEW contents") << "written from the start, not replaced";
  out = files.OpenForWriting(dir / "trace", error);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Truncate(error));
  EXPECT_TRUE(out->Write("X", error));
  EXPECT_TRUE(out->Close(error));
  EXPECT_EQ(dir.ReadFile("trace"), "X");

  out = files.OpenForWriting(dir / "made", error);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Close(error));
  EXPECT_TRUE(files.Exists(dir / "made"));

  EXPECT_EQ(files.Create(dir / "no/dir", error), nullptr);
  EXPECT_EQ(error, ENOENT);
}

// However many files are being replaced at once (more than the signal's
// table of files being written over holds), each ends holding what was
// written to it and nothing of its old contents.
TEST(PosixFileSystem, ManyFilesReplacedAtOnce) {
  TestDir dir;
  PosixFileSystem files;
  int error = 0;
  std::vector<std::unique_ptr<ByteSink>> sinks;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "F" + std::to_string(i);
    dir.WriteFile(name, "old contents of " + name);
    sinks.push_back(files.Create(dir / name, error));
    ASSERT_NE(sinks.back(), nullptr) << name;
    EXPECT_TRUE(sinks.back()->Write("new " + std::to_string(i), error));
  }
  for (std::unique_ptr<ByteSink>& sink : sinks) EXPECT_TRUE(sink->Close(error));
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(dir.ReadFile("F" + std::to_string(i)), "new " + std::to_string(i));
  }
}

// A file being written over, when a signal ends the program: what was
// written stays, and none of the old contents behind it (a hex file's old
// end would make it look whole).
class ReplacedFileAtSignal : public ::testing::TestWithParam<int> {};

TEST_P(ReplacedFileAtSignal, HoldsWhatWasWrittenAndNothingOld) {
  TestDir dir;
  dir.WriteFile("PROG.HEX", std::string(100000, 'o'));
  const int sig = GetParam();
  pid_t pid = ::fork();
  if (pid == 0) {
    PosixFileSystem files;
    int error = 0;
    std::unique_ptr<ByteSink> out = files.Create(dir / "PROG.HEX", error);
    if (out == nullptr || !out->Write("new start", error)) ::_exit(100);
    ::raise(sig);
    ::_exit(101);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), sig);
  EXPECT_EQ(dir.ReadFile("PROG.HEX"), "new start");
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, ReplacedFileAtSignal,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE));

TEST(PosixFileSystem, AFullDiskAndADeviceThatCannotBeEmptied) {
  PosixFileSystem files;
  int error = 0;
  std::unique_ptr<ByteSink> out = files.OpenForWriting("/dev/full", error);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Truncate(error)) << "a device is left as it is";
  EXPECT_FALSE(out->Write("x", error));
  EXPECT_EQ(error, ENOSPC);
}

}  // namespace
}  // namespace common
