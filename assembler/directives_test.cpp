/*
 * Checks the bytes, label values and errors that directives give. Single lines go through Line,
 * whose result is the object bytes as hex text, while label addresses and forward references need
 * Source, which runs a whole program. Error holds the first message of the last line.
 */
#include "assembler/directives.h"

#include "testing/assembler_fixture.h"

namespace assembler {
namespace {

using testing_support::AssemblerTest;
using DirectivesTest = AssemblerTest;

// A faulty item still emits its bytes: 300 is 12CH and leaves 2C, and the missing term after "1,"
// gives 00. After 'A' the list finds no comma, so "+1" is left over and makes the line invalid.
TEST_F(DirectivesTest, DataItems) {
  struct Case {
    const char* line;
    const char* bytes;
    const char* error;
  } cases[] = {
      {" DB 'AB', 0", "41 42 00", ""},
      {" DB 'OK',0DH,0AH", "4F 4B 0D 0A", ""},
      {" DB ''", "", ""},
      {" DB -1", "FF", ""},
      {" DB 300", "2C", "range error"},
      {" DW 123H", "01 23", ""},
      {" DI 123H", "23 01", ""},
      {" DW 1,2", "00 01 00 02", ""},
      {" DI 1 , 2", "01 00 02 00", ""},
      {" DW -1", "FF FF", ""},
      {" DB 1,", "01 00", "missing or invalid term"},
      {" DB 'AB", "41 42", "string length"},
      {" DB 'A'+1", "41", "invalid line"},  // a string item is a string, not a term
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Line(c.line), c.bytes) << c.line;
    EXPECT_EQ(Error(), c.error) << c.line;
  }
}

TEST_F(DirectivesTest, LongStringGivesItsFirst100Bytes) {
  Line(" DB '" + std::string(150, 'Z') + "'");
  EXPECT_EQ(as.code.ObjectCount, 100u);
  EXPECT_EQ(Error(), "string length");
}

TEST_F(DirectivesTest, LabelValuesOfDirectiveLines) {
  // EQU stores its own operand in the label. START takes the address that ORG has just set, but
  // BUF takes the one before its 10 bytes, so DATA is 200H + 0AH = 20AH.
  auto bytes = Source({
      "FIVE EQU 5",
      "START ORG 200H",
      "BUF DS 10",
      "DATA DB 1",
      "HERE END",
      "AFTER DB 2",
  });
  ASSERT_EQ(bytes.size(), 5u) << "nothing after END is read";
  const SymbolTable& symbols = as.labels.Symbols;
  auto value = [&](const char* name) { return symbols.At(symbols.Find(name)).value.value; };
  EXPECT_EQ(value("FIVE"), 5);
  EXPECT_EQ(value("START"), 0x200);
  EXPECT_EQ(value("BUF"), 0x200);
  EXPECT_EQ(value("DATA"), 0x20A);
  EXPECT_EQ(value("HERE"), 0x20B);
  EXPECT_EQ(as.labels.Symbols.Find("AFTER"), -1);
  EXPECT_EQ(as.diagnostics.ErrorCount, 0u);
}

TEST_F(DirectivesTest, ForwardReferences) {
  // DW takes addresses 0 and 1, DB takes 2 and EQU takes none, so LATER is 3.
  auto bytes = Source({" DW LATER", " DB NEXT", "NEXT EQU 10H", "LATER DB 2"});
  EXPECT_EQ(bytes[0], "00 03");
  EXPECT_EQ(bytes[1], "10");
  EXPECT_EQ(as.diagnostics.ErrorCount, 0u);
}

TEST_F(DirectivesTest, Errors) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {" EQU 5", "missing label"},
      {" DS UNDEF", "unknown expression"},
      {" ORG UNDEF", "unknown expression"},
      {" END X", "invalid line"},
      {" DB UNDEF+1,2", "unknown expression"},
  };
  for (const Case& c : cases) {
    Line(c.line);
    EXPECT_EQ(Error(), c.error) << c.line;
  }
  // The directive's own message follows the term's report.
  Line(" DS UNDEF");
  EXPECT_EQ(as.diagnostics.LineErrorCount, 2u);
  EXPECT_EQ(as.code.ReserveCount, 0u);
}

TEST_F(DirectivesTest, NegativeReservationMovesTheCounterBack) {
  as.run.Pass = 2;
  as.code.LocationCounter = ExprValue{0x100, true};
  // The count -2 is held as FFFEH in 16 bits, and 100H + FFFEH wraps to FEH.
  Load(" DS -2");
  Assemble();
  EXPECT_EQ(as.code.LocationCounter.value, 0xFE);
}

}  // namespace
}  // namespace assembler
