#include "disassembler/control_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "testing/memory_file_system.h"

namespace disassembler {
namespace {

TEST(ControlFile, EachDirective) {
  Control c;
  std::string error;
  for (const char* line :
       {"; a comment", "", "   ", "code 100", "CODE 0FFFFH ; the last", "DATA 200-20Fh",
        "text 210-22F", "WORDS 230-23F", "IWORDS 240", "LABEL 100 START", "label 0F000H Mon_1",
        "COMMENT 100 the main loop; it never ends", "comment 101"}) {
    EXPECT_TRUE(ReadControlLine(line, c, error)) << line << ": " << error;
  }
  EXPECT_EQ(c.code, (std::vector<std::uint16_t>{0x0100, 0xFFFF}));
  ASSERT_EQ(c.ranges.size(), 4u);
  EXPECT_EQ(c.ranges[0].kind, ControlRange::Kind::kData);
  EXPECT_EQ(c.ranges[0].first, 0x200);
  EXPECT_EQ(c.ranges[0].last, 0x20F);
  EXPECT_EQ(c.ranges[1].kind, ControlRange::Kind::kText);
  EXPECT_EQ(c.ranges[2].kind, ControlRange::Kind::kWords);
  EXPECT_EQ(c.ranges[3].kind, ControlRange::Kind::kIWords);
  EXPECT_EQ(c.ranges[3].first, c.ranges[3].last);
  ASSERT_EQ(c.labels.size(), 2u);
  EXPECT_EQ(c.labels[1].address, 0xF000);
  EXPECT_EQ(c.labels[1].text, "Mon_1");
  ASSERT_EQ(c.comments.size(), 2u);
  EXPECT_EQ(c.comments[0].text, "the main loop; it never ends");
  EXPECT_EQ(c.comments[1].text, "");
}

TEST(ControlFile, LinesItCannotRead) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"JUMP 100", "unknown directive JUMP"},
      {"CODE", "an address is missing"},
      {"CODE 10000", "bad address 10000"},
      {"CODE 12G", "bad address 12G"},
      {"CODE 100 200", "more than the directive takes: 200"},
      {"DATA 300-200", "bad range 300-200 (the end lies before the start)"},
      {"DATA 300-", "an address is missing"},
      {"TEXT", "a range is missing (first-last)"},
      {"LABEL 100", "a name is missing"},
      {"LABEL 100 9LIVES", "bad name 9LIVES (a letter, then letters, digits or _)"},
      {"LABEL 100 SEVEN-UP", "bad name SEVEN-UP (a letter, then letters, digits or _)"},
      {"LABEL 100 NINECHARS", "name NINECHARS is longer than 8 characters"},
      {"LABEL 100 ACC", "name ACC is taken"},
      {"LABEL 100 MOV", "name MOV is taken"},
      {"LABEL 100 R7", "name R7 is taken"},
      {"LABEL 100 L0100", "name L0100 is taken"},
      {"LABEL 200 START", "name START is given twice"},
      {"LABEL 0100H OTHER", "a second label at 0100H"},
      {"COMMENT 100 \x1B[2J", "a comment holds only printable ASCII"},
  };
  Control base;
  std::string error;
  ASSERT_TRUE(ReadControlLine("LABEL 100 START", base, error));
  for (const Case& c : cases) {
    Control control = base;
    EXPECT_FALSE(ReadControlLine(c.line, control, error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

TEST(ControlFile, TheFileAndTheLineOfAnError) {
  testing_support::MemoryFileSystem files;
  files.WriteFile("prog.ctl", "CODE 100\r\nDATA 200-210\r\nLABEL 100 1ST\r\n");
  files.WriteFile("GOOD.CTL", "CODE 100\nTEXT 200-210\n");
  Control control;
  std::string error;
  EXPECT_FALSE(ReadControlFile(files, "PROG.CTL", control, error));
  EXPECT_EQ(error, "PROG.CTL:3: bad name 1ST (a letter, then letters, digits or _)");
  control = {};
  EXPECT_TRUE(ReadControlFile(files, "GOOD.CTL", control, error)) << error;
  EXPECT_EQ(control.ranges.size(), 1u);
  EXPECT_FALSE(ReadControlFile(files, "NONE.CTL", control, error));
  EXPECT_EQ(error, "cannot open NONE.CTL: No such file or directory");
}

}  // namespace
}  // namespace disassembler
