#include "assembler/line_assembly.h"

#include "testing/assembler_fixture.h"

namespace assembler {
namespace {

using testing_support::AssemblerTest;
using LineAssemblyTest = AssemblerTest;

TEST_F(LineAssemblyTest, LabelsTakeTheAddressOfTheLine) {
  for (const char* text : {"START: DB 0", "START DB 0", "START : DB 0", "START:DB 0"}) {
    as.labels.Symbols.Clear();
    Source({" ORG 20H", text});
    int index = as.labels.Symbols.Find("START");
    ASSERT_GT(index, 0) << text;
    EXPECT_EQ(as.labels.Symbols.At(index).value.value, 0x20) << text;
    EXPECT_TRUE(as.labels.Symbols.At(index).value.known) << text;
    EXPECT_EQ(Error(), "") << text;
  }
}

TEST_F(LineAssemblyTest, AWordInColumnOneIsAlwaysALabel) {
  auto bytes = Source({"NOP", " DB 5", "ORG", "ONLY:"});
  EXPECT_EQ(bytes[0], "");
  EXPECT_EQ(bytes[1], "05");
  EXPECT_GT(as.labels.Symbols.Find("NOP"), 0);
  EXPECT_GT(as.labels.Symbols.Find("ORG"), 0);
  EXPECT_EQ(as.labels.Symbols.At(as.labels.Symbols.Find("ONLY")).value.value, 1);
  EXPECT_EQ(as.diagnostics.ErrorCount, 0u);
}

TEST_F(LineAssemblyTest, EmptyAndCommentLinesAreAccepted) {
  for (const char* text : {"", "   ", "\t", "; comment", "  ; comment"}) {
    EXPECT_EQ(Line(text), "") << text;
    EXPECT_EQ(Error(), "") << text;
  }
}

TEST_F(LineAssemblyTest, InvalidLineIsReportedWithItsMarker) {
  as.run.LineNumber = 6;
  Line("  NOP X");
  EXPECT_EQ(Error(), "invalid line");
  EXPECT_EQ(console.Text(),
            "    7   NOP X \n"
            "      ....... \n"
            "ERROR:invalid line\n");
  EXPECT_EQ(as.diagnostics.MarkerLine, std::string("......."
                                                   "\x11"));
  EXPECT_EQ(as.diagnostics.ErrorCount, 1u);
}

// Code 17 is the end mark of every line; one inside the text must not hide
// the rest of the line.
TEST_F(LineAssemblyTest, EndMarkCharacterInsideTheTextIsAnInvalidLine) {
  struct Case {
    std::string text;
    const char* bytes;
    const char* error;
  } cases[] = {
      {" DB 1\x11 DB 2", "01", "invalid line"},
      {" END\x11 DB 2", "", "invalid line"},
      {"\x11", "", "invalid line"},
      {" DB 1 ; \x11 in a comment", "01", ""},
      {" DB 1", "01", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Line(c.text), c.bytes) << c.text;
    EXPECT_EQ(Error(), c.error) << c.text;
  }
}

TEST_F(LineAssemblyTest, OperationFieldThatIsNoWordIsAnInvalidLine) {
  for (const char* text : {"  5", "  #1", "  'x'", "  @"}) {
    Line(text);
    EXPECT_EQ(Error(), "invalid line") << text;
  }
}

TEST_F(LineAssemblyTest, OnlyTheFirstErrorOfALineIsShownAndCounted) {
  Line("  FOO 300 X");
  EXPECT_EQ(Error(), "unknown opcode");
  EXPECT_EQ(as.diagnostics.LineErrorCount, 2u);
  EXPECT_EQ(as.diagnostics.ErrorCount, 1u);
  EXPECT_EQ(console.Text().find("invalid"), std::string::npos);
}

TEST_F(LineAssemblyTest, PassOneIsSilent) {
  Line("  FOO", 1);
  Line("  DB 300", 1);
  EXPECT_EQ(console.Text(), "");
  EXPECT_EQ(as.diagnostics.ErrorCount, 0u);
}

TEST_F(LineAssemblyTest, EmitByteRange) {
  struct Case {
    const char* item;
    const char* bytes;
    const char* error;
  } cases[] = {
      {"255", "FF", ""},
      {"-1", "FF", ""},
      {"-256", "00", ""},
      {"256", "00", "range error"},
      {"-257", "FF", "range error"},
      {"0FF00H", "00", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Line(std::string(" DB ") + c.item), c.bytes) << c.item;
    EXPECT_EQ(Error(), c.error) << c.item;
  }
}

TEST_F(LineAssemblyTest, ObjectBufferHolds200Bytes) {
  std::string line = " DB '" + std::string(100, 'x') + "','" + std::string(100, 'x') + "'";
  Line(line);
  EXPECT_EQ(as.code.ObjectCount, 200u);
  EXPECT_EQ(Error(), "");
  Line(line + ",2,3");
  EXPECT_EQ(as.code.ObjectCount, 202u);
  EXPECT_EQ(Error(), "internal buffer overflow");
  EXPECT_EQ(as.code.ObjectBuffer[199], 'x') << "nothing past the buffer is stored";
}

TEST_F(LineAssemblyTest, LocationCounterAdvancesAndWraps) {
  as.run.Pass = 2;
  as.code.LocationCounter = ExprValue{0xFFFE, true};
  Load(" DB 1,2,3");
  Assemble();
  EXPECT_EQ(as.code.LocationCounter.value, 1);
  EXPECT_EQ(as.run.ByteTotal, 3u);
}

TEST_F(LineAssemblyTest, DoubleDefinitionIsReportedInPassTwoAndTakesTheNewAddress) {
  auto bytes = Source({"TWICE: DB 1", "TWICE: DB 2", " DW TWICE"});
  EXPECT_EQ(bytes[2], "00 01");
  EXPECT_EQ(as.diagnostics.ErrorCount, 1u);
  EXPECT_NE(console.Text().find("ERROR:double defined label"), std::string::npos);
  EXPECT_EQ(console.Text().find("    2 TWICE: DB 2 \n"), 0u);
}

TEST_F(LineAssemblyTest, OverlongLineIsReported) {
  Line(" DB 1 ;" + std::string(300, 'c'));
  EXPECT_EQ(Error(), "line too long");
  EXPECT_EQ(Bytes(), "01");
}

TEST_F(LineAssemblyTest, BinaryGarbageNeverReadsPastTheLine) {
  std::string garbage;
  for (int i = 0; i < 256; ++i) garbage.push_back(static_cast<char>(i));
  Line(garbage);
  Line(std::string("  DB '") + '\0' + "x");
  EXPECT_EQ(Bytes(), "00 78");
  EXPECT_EQ(Error(), "string length");
}

}  // namespace
}  // namespace assembler
