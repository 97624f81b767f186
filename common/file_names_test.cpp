#include "common/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/test_dir.h"

namespace common {
namespace {

TEST(FileNames, UpperCaseChangesOnlyLetters) {
  EXPECT_EQ(UpperCaseWord("demo.a51"), "DEMO.A51");
  EXPECT_EQ(UpperCaseWord("-intel"), "-INTEL");
  EXPECT_EQ(UpperCaseWord("\xe4z_9/x"), "\xe4Z_9/X");
}

TEST(FileNames, ExistingFilesAreFoundInAnyCase) {
  TestDir dir;
  std::filesystem::create_directory(dir / "Sub");
  dir.WriteFile("demo.a51", "");
  dir.WriteFile("Sub/Prog.Hex", "");
  dir.WriteFile("EXACT.A51", "");
  EXPECT_EQ(FindExistingFile(UpperCaseWord(dir / "demo.a51")), dir / "demo.a51");
  EXPECT_EQ(FindExistingFile(UpperCaseWord(dir / "sub/prog.hex")), dir / "Sub/Prog.Hex");
  EXPECT_EQ(FindExistingFile(dir / "EXACT.A51"), dir / "EXACT.A51");
  // Not there in any case: the name comes back as it was.
  EXPECT_EQ(FindExistingFile(dir / "NONE.A51"), dir / "NONE.A51");
}

TEST(FileNames, ExactSpellingWinsOverOtherCases) {
  TestDir dir;
  dir.WriteFile("X.HEX", "upper");
  dir.WriteFile("x.hex", "lower");
  EXPECT_EQ(FindExistingFile(dir / "X.HEX"), dir / "X.HEX");
  EXPECT_EQ(FindExistingFile(dir / "x.HEX"), dir / "X.HEX");
}

TEST(FileNames, NewFilesTakeTheUpperCaseNameUnlessAnotherCaseExists) {
  TestDir dir;
  std::filesystem::create_directory(dir / "out");
  dir.WriteFile("out/demo.lst", "old");
  EXPECT_EQ(NameForNewFile(UpperCaseWord(dir / "out/demo.lst")), dir / "out/demo.lst");
  EXPECT_EQ(NameForNewFile(UpperCaseWord(dir / "out/demo.hex")),
            dir / "out/DEMO.HEX");
}

}  // namespace
}  // namespace common
