#include "common/output_file.h"

#include <gtest/gtest.h>

#include "testing/test_dir.h"

namespace common {
namespace {

TEST(OutputFile, WritesEverythingAndReplacesAnOldFile) {
  TestDir dir;
  dir.WriteFile("OUT.HEX", "old contents that are longer");
  OutputFile f;
  f.Create(dir / "OUT.HEX");
  std::string big(200000, 'x');
  f.Write("AB\r\n");
  f.Write(big);
  f.Put('!');
  f.Close();
  EXPECT_EQ(dir.ReadFile("OUT.HEX"), "AB\r\n" + big + "!");
}

TEST(OutputFileDeathTest, FullDiskIsTheInputOutputErrorStop) {
  EXPECT_EXIT(
      {
        OutputFile f;
        f.Create("/dev/full");
        f.Write("data");
        f.Close();
      },
      testing::ExitedWithCode(28), "I/O error: /dev/full: No space left on device");
}

TEST(OutputFileDeathTest, UncreatableFileIsTheInputOutputErrorStop) {
  EXPECT_EXIT(
      {
        OutputFile f;
        f.Create("/nonexistent-dir/X.LST");
      },
      testing::ExitedWithCode(2), "I/O error: /nonexistent-dir/X.LST: No such file");
}

}  // namespace
}  // namespace common
