#include "common/file_names.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/memory_file_system.h"

namespace common {
namespace {

using testing_support::MemoryFileSystem;

TEST(FileNames, UpperCaseChangesOnlyLetters) {
  EXPECT_EQ(UpperCaseWord("demo.a51"), "DEMO.A51");
  EXPECT_EQ(UpperCaseWord("-intel"), "-INTEL");
  EXPECT_EQ(UpperCaseWord("\xe4z_9/x"), "\xe4Z_9/X");
}

TEST(FileNames, AnExtensionOfAnyCaseIsTakenOff) {
  struct Case {
    const char* name;
    const char* base;
  } cases[] = {
      {"blink", "blink"},
      {"blink.a51", "blink"},
      {"BLINK.A51", "BLINK"},
      {"Blink.A51", "Blink"},
      {"dir.a51/blink", "dir.a51/blink"},
      {"dir/blink.A51", "dir/blink"},
      {"blink.a51.a51", "blink.a51"},
      {"blink.a5", "blink.a5"},
      {"blinka51", "blinka51"},
      {".a51", ".a51"},
      {"dir/.A51", "dir/.A51"},
      {"a.a51", "a"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutExtension(c.name, ".A51"), c.base) << c.name;
  EXPECT_EQ(WithoutExtension("prog.Hex", ".HEX"), "prog");
}

TEST(FileNames, ExistingFilesAreFoundInAnyCase) {
  MemoryFileSystem files;
  files.WriteFile("dir/demo.a51", "");
  files.WriteFile("dir/Sub/Prog.Hex", "");
  files.WriteFile("dir/EXACT.A51", "");
  files.WriteFile("top.hex", "");
  EXPECT_EQ(FindExistingFile(files, UpperCaseWord("dir/demo.a51")), "dir/demo.a51");
  EXPECT_EQ(FindExistingFile(files, UpperCaseWord("dir/sub/prog.hex")), "dir/Sub/Prog.Hex");
  EXPECT_EQ(FindExistingFile(files, "dir/EXACT.A51"), "dir/EXACT.A51");
  EXPECT_EQ(FindExistingFile(files, "TOP.HEX"), "top.hex") << "in the current directory";
  EXPECT_EQ(FindExistingFile(files, "./TOP.HEX"), "./top.hex");
  // Not there in any case: the name comes back as it was.
  EXPECT_EQ(FindExistingFile(files, "dir/NONE.A51"), "dir/NONE.A51");
  EXPECT_EQ(FindExistingFile(files, "NODIR/DEMO.A51"), "NODIR/DEMO.A51");
}

TEST(FileNames, ExactSpellingWinsOverOtherCases) {
  MemoryFileSystem files;
  files.WriteFile("X.HEX", "upper");
  files.WriteFile("x.hex", "lower");
  files.WriteFile("y.HEX", "");
  files.WriteFile("Y.hex", "");
  EXPECT_EQ(FindExistingFile(files, "X.HEX"), "X.HEX");
  EXPECT_EQ(FindExistingFile(files, "x.HEX"), "X.HEX");
  EXPECT_EQ(FindExistingFile(files, "Y.HEX"), "Y.hex") << "of several, the first in byte order";
}

TEST(FileNames, NewFilesTakeTheUpperCaseNameUnlessAnotherCaseExists) {
  MemoryFileSystem files;
  files.WriteFile("out/demo.lst", "old");
  EXPECT_EQ(NameForNewFile(files, UpperCaseWord("out/demo.lst")), "out/demo.lst");
  EXPECT_EQ(NameForNewFile(files, UpperCaseWord("out/demo.hex")), "out/DEMO.HEX");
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
    for (std::string dir : {"", "top/", "/abs/"}) {
      MemoryFileSystem files;
      for (const std::string& f : c.files) files.WriteFile(dir + f, "");
      files.MakeDirectory(dir);
      EXPECT_EQ(NameForNewFileFrom(files, dir + c.name, dir + c.input), dir + c.expected)
          << dir << c.input << " with " << testing::PrintToString(c.files);
    }
  }
}

}  // namespace
}  // namespace common
