#include "common/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "testing/memory_file_system.h"
#include "testing/program_stops.h"

namespace common {
namespace {

using testing_support::MemoryFileSystem;
using testing_support::StopOf;

// Rows built in place, written pieces and single characters reach the file
// in their order, across many hand-overs of the buffer.
TEST(OutputFile, TextBuiltInPlaceKeepsItsPlaceAmongTheWrites) {
  MemoryFileSystem files;
  OutputFile f;
  f.Create(files, "OUT.LST");
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string row(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26));
    char* at = f.Reserve(OutputFile::kMaxReserve);
    f.Commit(std::copy(row.begin(), row.end(), at));
    f.Write("|");
    f.Put('\n');
    expected += row + "|\n";
  }
  f.Close();
  EXPECT_EQ(files.ReadFile("OUT.LST"), expected);
}

// Each failure stops the run where it happens, naming the file: the bytes
// that fitted before are in the file, and nothing after them.
TEST(OutputFile, EveryFailureOfTheFileIsTheStopAtThatPoint) {
  struct Case {
    const char* what;
    void (*fail)(MemoryFileSystem&);
    int exit_code;
    const char* message;
    std::size_t written;  // bytes in the file at the stop
  } cases[] = {
      {"cannot create", [](MemoryFileSystem& fs) { fs.FailCreate("OUT.BIN", EACCES); }, EACCES,
       "\nI/O error: OUT.BIN: Permission denied", 0},
      {"disk full at once", [](MemoryFileSystem& fs) { fs.FailWrites("OUT.BIN", ENOSPC); }, ENOSPC,
       "\nI/O error: OUT.BIN: No space left on device", 0},
      {"disk full in the middle of the second write",
       [](MemoryFileSystem& fs) { fs.FailWrites("OUT.BIN", ENOSPC, 80000); }, ENOSPC,
       "\nI/O error: OUT.BIN: No space left on device", 80000},
      {"lost at the close", [](MemoryFileSystem& fs) { fs.FailClose("OUT.BIN", EIO); }, EIO,
       "\nI/O error: OUT.BIN: Input/output error", 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    c.fail(files);
    {
      OutputFile f;
      ProgramStop stop = StopOf([&] {
        f.Create(files, "OUT.BIN");
        for (int i = 0; i < 10; ++i) f.Write(std::string(10000, 'b'));
        f.Close();
      });
      EXPECT_EQ(stop.ExitCode(), c.exit_code);
      EXPECT_EQ(stop.Message(), c.message);
    }
    EXPECT_EQ(files.ReadFile("OUT.BIN").size(), c.written);
    EXPECT_EQ(files.OpenFiles(), 0) << "the file is released after the stop";
  }
}

}  // namespace
}  // namespace common
