#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>

#include "common/file_names.h"
#include "common/output_file.h"
#include "common/text_line.h"
#include "testing/program_stops.h"
#include "testing/test_dir.h"

namespace platform {
namespace {

using common::ByteSink;
using common::ByteSource;
using common::FindExistingFile;
using common::NameForNewFile;
using common::NameForNewFileFrom;
using common::OutputFile;
using common::ProgramStop;
using common::TextReader;
using testing_support::StopOf;
using testing_support::TestDir;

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
  EXPECT_GE(DescriptorOf(*out), 0);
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

// The disk refuses to cut or to close a file, as a quota or a file system
// on the network may: the system's calls but for the one refused.
class RefusingCalls : public FileEndCalls {
 public:
  bool refuse_truncate = false;
  bool refuse_close = false;
  int Truncate(int fd, off_t length) override {
    return refuse_truncate ? Refuse() : FileEndCalls::Truncate(fd, length);
  }
  int Close(int fd) override {
    if (!refuse_close) return FileEndCalls::Close(fd);
    FileEndCalls::Close(fd);
    return Refuse();
  }

 private:
  static int Refuse() {
    errno = EIO;
    return -1;
  }
};

// Many files replaced at once, and the disk refuses to cut them: those that
// could not be cut at the signal's table, and are emptied as they are
// created, cannot be created; those cut at their close do not close. A cut
// that fails is never taken for a file that holds only what was written.
TEST(PosixFileSystem, ACutThatFailsWhileManyFilesAreReplacedIsAnError) {
  TestDir dir;
  RefusingCalls calls;
  calls.refuse_truncate = true;
  PosixFileSystem files(calls);
  std::vector<std::unique_ptr<ByteSink>> sinks;
  int not_created = 0;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "F" + std::to_string(i);
    dir.WriteFile(name, "old contents of " + name);
    int error = 0;
    std::unique_ptr<ByteSink> sink = files.Create(dir / name, error);
    if (sink == nullptr) {
      EXPECT_EQ(error, EIO) << name;
      ++not_created;
      continue;
    }
    EXPECT_TRUE(sink->Write("new", error));
    sinks.push_back(std::move(sink));
  }
  EXPECT_GT(not_created, 0) << "more than the signal's table holds";
  EXPECT_FALSE(sinks.empty());
  for (std::unique_ptr<ByteSink>& sink : sinks) {
    int error = 0;
    EXPECT_FALSE(sink->Close(error));
    EXPECT_EQ(error, EIO);
  }
}

TEST(PosixFileSystem, ACloseThatFailsIsAnError) {
  TestDir dir;
  RefusingCalls calls;
  PosixFileSystem files(calls);
  int error = 0;
  dir.WriteFile("OLD", "old contents");
  std::unique_ptr<ByteSink> replaced = files.Create(dir / "OLD", error);
  std::unique_ptr<ByteSink> trace = files.OpenForWriting(dir / "TRACE", error);
  std::unique_ptr<ByteSink> log = files.OpenForAppending(dir / "LOG", error);
  calls.refuse_close = true;
  for (ByteSink* sink : {replaced.get(), trace.get(), log.get()}) {
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(sink->Write("new", error));
    error = 0;
    EXPECT_FALSE(sink->Close(error));
    EXPECT_EQ(error, EIO);
  }
  EXPECT_EQ(dir.ReadFile("OLD"), "new") << "cut before the close";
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

// The file units of common/ on the disk, through the real file system: what
// a file in memory cannot show of replacing, a full disk, the system's
// messages, names found part by part, and descriptors read as they come.

TEST(OutputFile, WritesEverythingAndReplacesAnOldFile) {
  TestDir dir;
  dir.WriteFile("OUT.HEX", "old contents that are longer");
  PosixFileSystem files;
  OutputFile f;
  f.Create(files, dir / "OUT.HEX");
  std::string big(200000, 'x');
  f.Write("AB\r\n");
  f.Write(big);
  f.Put('!');
  f.Close();
  EXPECT_EQ(dir.ReadFile("OUT.HEX"), "AB\r\n" + big + "!");
}

TEST(OutputFile, FullDiskIsTheInputOutputErrorStop) {
  PosixFileSystem files;
  OutputFile f;
  f.Create(files, "/dev/full");
  f.Write("data");
  ProgramStop stop = StopOf([&] { f.Close(); });
  EXPECT_EQ(stop.ExitCode(), 28);
  EXPECT_EQ(stop.Message(), "\nI/O error: /dev/full: No space left on device");
}

TEST(OutputFile, UncreatableFileIsTheInputOutputErrorStop) {
  PosixFileSystem files;
  OutputFile f;
  ProgramStop stop = StopOf([&] { f.Create(files, "/nonexistent-dir/X.LST"); });
  EXPECT_EQ(stop.ExitCode(), 2);
  EXPECT_EQ(stop.Message(), "\nI/O error: /nonexistent-dir/X.LST: No such file or directory");
  EXPECT_FALSE(f.IsOpen());
}

// The same look-up on the disk, through the real file system.
TEST(FileNames, TheLookUpOnTheDisk) {
  TestDir dir;
  PosixFileSystem files;
  dir.WriteFile("a.hex", "");
  std::filesystem::create_directory(dir / "Sub");
  EXPECT_EQ(FindExistingFile(files, dir / "SUB/../A.HEX"), dir / "Sub/../a.hex");
  EXPECT_EQ(FindExistingFile(files, dir / "B.HEX"), dir / "B.HEX") << "a missing name stays";
  EXPECT_EQ(FindExistingFile(files, dir / "SUB"), dir / "Sub");
  EXPECT_EQ(NameForNewFileFrom(files, dir / "A.BIN", dir / "A.HEX"), dir / "a.bin");
  EXPECT_EQ(NameForNewFile(files, dir / "SUB/NEW.LST"), dir / "Sub/NEW.LST");
}

TEST(TextReader, MissingFileCannotBeOpened) {
  TestDir dir;
  PosixFileSystem files;
  TextReader reader;
  int error = 0;
  EXPECT_FALSE(reader.Open(files, dir / "missing", &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(reader.Open(files, dir.Path(), &error)) << "a directory is no text file";
  EXPECT_EQ(error, EISDIR);
  dir.WriteFile("there", "A\r\n");
  ASSERT_TRUE(reader.Open(files, dir / "there"));
  std::string line;
  EXPECT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "A");
}

// A terminal delivers its end-of-file key as one read of 0 bytes and would
// deliver more input afterwards; the reader must not ask it again.
TEST(TextReader, TheEndOfInputIsNotReadTwice) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "A\r", 2), 2);
  ::close(fds[1]);
  TextReader reader;
  reader.Attach(std::make_unique<DescriptorSource>(fds[0]), "pipe");
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "A");
  EXPECT_FALSE(reader.ReadLine(line));
  // Reading from a closed descriptor would be an error stop: the end is
  // remembered instead.
  ::close(fds[0]);
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_FALSE(reader.ReadLine(line));
}

// A line ended by CR is delivered without a look at what follows, which a
// terminal or a pipe may send much later. The pipe here does not wait: a
// read past the CR would find it empty and stop the test with an I/O error.
TEST(TextReader, ALineEndedByCrIsDeliveredWithoutWaitingForMore) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
  ASSERT_EQ(::write(fds[1], "A\r", 2), 2);
  TextReader reader;
  reader.Attach(std::make_unique<DescriptorSource>(fds[0]), "pipe");
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "A");
  // The LF that comes later still belongs to that line end.
  ASSERT_EQ(::write(fds[1], "\nB\n", 3), 3);
  ::close(fds[1]);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "B");
  EXPECT_FALSE(reader.ReadLine(line));
  ::close(fds[0]);
}

}  // namespace
}  // namespace platform
