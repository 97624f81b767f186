#include "common/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "testing/test_dir.h"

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

TEST(FileNames, ExtensionsTakeTheCaseOfTheFoundExtension) {
  struct Case {
    const char* extension;
    const char* model;
    const char* expected;
  } cases[] = {
      {"LST", "A51", "LST"}, {"LST", "a51", "lst"}, {"BIN", "hex", "bin"},
      {"BIN", "Hex", "Bin"}, {"BIN", "hEX", "bIN"}, {"LST", "5a1", "lst"},
      {"HEX", "51", "HEX"},  {"HEX", "", "HEX"},    {"L5T", "a51", "l5t"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtensionInCaseOf(c.extension, c.model), c.expected) << c.model;
  }
}

TEST(FileNames, NewFilesFollowTheCaseOfTheirInputAsFound) {
  struct Case {
    std::vector<std::string> files;  // there before the run
    std::string name;
    std::string input;
    std::string expected;
  } cases[] = {
      {{"blink.a51"}, "BLINK.LST", "BLINK.A51", "blink.lst"},
      {{"Blink.A51"}, "BLINK.HEX", "BLINK.A51", "Blink.HEX"},
      {{"BLINK.A51"}, "BLINK.LST", "BLINK.A51", "BLINK.LST"},
      {{"demo.Hex"}, "DEMO.BIN", "DEMO.HEX", "demo.Bin"},
      {{"Src/Prog.a51"}, "SRC/PROG.LST", "SRC/PROG.A51", "Src/Prog.lst"},
      // An existing file of the new name in another case is replaced.
      {{"blink.a51", "BLINK.LST"}, "BLINK.LST", "BLINK.A51", "BLINK.LST"},
      {{"blink.a51", "Blink.Lst", "blink.lst"}, "BLINK.LST", "BLINK.A51", "blink.lst"},
      // No input found: the name stays upper-cased.
      {{}, "BLINK.LST", "BLINK.A51", "BLINK.LST"},
      {{"blink.lst"}, "BLINK.LST", "BLINK.A51", "blink.lst"},
      {{"blink.a51x"}, "BLINK.LST", "BLINK.A51", "BLINK.LST"},
  };
  for (const Case& c : cases) {
    TestDir dir;
    for (const std::string& f : c.files) {
      std::filesystem::create_directories(std::filesystem::path(dir / f).parent_path());
      dir.WriteFile(f, "");
    }
    EXPECT_EQ(NameForNewFileFrom(dir / c.name, dir / c.input), dir / c.expected)
        << c.input << " with " << testing::PrintToString(c.files);
  }
}

}  // namespace
}  // namespace common
