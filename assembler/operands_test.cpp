#include "assembler/operands.h"

#include "testing/assembler_fixture.h"

namespace assembler {
namespace {

using testing_support::AssemblerTest;

class OperandsTest : public AssemblerTest {
 protected:
  // Loads a line for a recogniser, in the given pass, at the given address.
  void Text(std::string_view text, int pass = 2, std::uint16_t address = 0) {
    as.run.Pass = pass;
    as.code.LocationCounter = ExprValue{address, true};
    as.code.ObjectCount = 0;
    Load(text);
  }

  void Define(std::string_view name, std::uint16_t value) {
    int index = as.labels.Symbols.Add(name);
    as.labels.Symbols.At(index).value = ExprValue{value, true};
  }
};

TEST_F(OperandsTest, Registers) {
  struct Case {
    const char* text;
    bool matched;
    int number;
    std::size_t cursor;  // after the call
  };
  const Case cases[] = {
      {"R0", true, 0, 2},  {"R7,", true, 7, 2}, {"R3 ", true, 3, 2},  {"R5;", true, 5, 2},
      {"R8", false, 0, 0}, {"R9", false, 0, 0}, {"R0A", false, 0, 0}, {"R1_", false, 0, 0},
      {"r0", false, 0, 0}, {"R", false, 0, 0},  {" R0", false, 0, 0}, {"RA", false, 0, 0},
  };
  for (const Case& c : cases) {
    Text(c.text);
    int n = -1;
    EXPECT_EQ(MatchRegister(as.scanner, n), c.matched) << c.text;
    if (c.matched) {
      EXPECT_EQ(n, c.number) << c.text;
    }
    EXPECT_EQ(as.scanner.Cursor, c.cursor) << c.text;
  }
  Text(" \t R6");
  int n = -1;
  EXPECT_TRUE(SkipMatchRegister(as.scanner, n));
  EXPECT_EQ(n, 6);
  EXPECT_EQ(as.scanner.Cursor, 5u);
  Text("  R8");
  EXPECT_FALSE(SkipMatchRegister(as.scanner, n));
  EXPECT_EQ(as.scanner.Cursor, 2u);  // the blanks stay skipped
}

TEST_F(OperandsTest, IndirectRegisters) {
  struct Case {
    const char* text;
    bool matched;
    int number;
    std::size_t cursor;
  };
  const Case cases[] = {
      {"@R0", true, 0, 3},   {" @R1,A", true, 1, 4}, {"@R2", false, 0, 3},  {"@R7", false, 0, 3},
      {"@ R0", false, 0, 1}, {"@", false, 0, 1},     {"  @", false, 0, 3},  {"@R8", false, 0, 1},
      {"@r0", false, 0, 1},  {"R0", false, 0, 0},    {"@R0A", false, 0, 1}, {"  X", false, 0, 2},
  };
  for (const Case& c : cases) {
    Text(c.text);
    int i = -1;
    EXPECT_EQ(MatchIndirect(as.scanner, i), c.matched) << c.text;
    if (c.matched) {
      EXPECT_EQ(i, c.number) << c.text;
    }
    EXPECT_EQ(as.scanner.Cursor, c.cursor) << c.text;
  }
}

TEST_F(OperandsTest, AccumulatorAndCarryAreWholeUpperCaseWords) {
  struct Case {
    const char* text;
    bool accumulator;
    bool carry;
    std::size_t cursor;  // after a successful match, or after the blanks
  };
  const Case cases[] = {
      {"A", true, false, 1},   {"  A,", true, false, 3}, {"A;", true, false, 1},
      {"AB", false, false, 0}, {"ACC", false, false, 0}, {"a", false, false, 0},
      {"C", false, true, 1},   {" C ,", false, true, 2}, {"CY", false, false, 0},
      {"c", false, false, 0},  {"  #", false, false, 2}, {"A_", false, false, 0},
  };
  for (const Case& c : cases) {
    Text(c.text);
    EXPECT_EQ(MatchAccumulator(as.scanner), c.accumulator) << c.text;
    if (!c.accumulator) {
      EXPECT_EQ(MatchCarry(as.scanner), c.carry) << c.text;
    }
    EXPECT_EQ(as.scanner.Cursor, c.cursor) << c.text;
  }
}

TEST_F(OperandsTest, ExpectationsReportSyntaxAndGoOn) {
  Text("  B,");
  ExpectAccumulator(as);
  EXPECT_EQ(Error(), "syntax");
  EXPECT_EQ(as.scanner.Cursor, 2u);

  Text("  X");
  ExpectComma(as);
  EXPECT_EQ(Error(), "syntax");
  EXPECT_EQ(as.scanner.Cursor, 2u);

  Text(" A , 5");
  ExpectAccumulator(as);
  ExpectComma(as);
  EXPECT_EQ(Error(), "");
  EXPECT_EQ(as.scanner.Cursor, 4u);

  // Pass 1 is silent.
  Text("X", 1);
  ExpectComma(as);
  ExpectAccumulator(as);
  EXPECT_EQ(as.diagnostics.LineErrorCount, 0u);
}

TEST_F(OperandsTest, Immediates) {
  std::uint16_t v = 0;
  Text("#12H");
  EXPECT_TRUE(MatchImmediate(as, v));
  EXPECT_EQ(v, 0x12);
  Text("  #  -1");  // blanks before and after the "#"
  EXPECT_TRUE(MatchImmediate(as, v));
  EXPECT_EQ(v, 0xFFFF);
  Text("#300");  // the whole value; the known flag is not looked at
  EXPECT_TRUE(MatchImmediate(as, v));
  EXPECT_EQ(v, 300);
  EXPECT_EQ(Error(), "");

  Text("  12H");
  EXPECT_FALSE(MatchImmediate(as, v));
  EXPECT_EQ(as.scanner.Cursor, 2u);

  // A "#" with nothing after it is an immediate with a missing term.
  Text("#");
  EXPECT_TRUE(MatchImmediate(as, v));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(Error(), "missing or invalid term");
  EXPECT_EQ(as.scanner.Cursor, 1u);
}

TEST_F(OperandsTest, DirectAddressesAreCutTo8BitsWithoutError) {
  Text("300");
  EXPECT_EQ(ReadDirect(as), 0x2C);
  EXPECT_EQ(Error(), "");
  Text(" 20H.3");
  EXPECT_EQ(ReadDirect(as), 0x03);
  Text(" 0D0H.7");
  EXPECT_EQ(ReadDirect(as), 0xD7);
}

TEST_F(OperandsTest, EmitDirectGivesTheWholeValue) {
  struct Case {
    const char* text;
    const char* bytes;
    const char* error;
  };
  const Case cases[] = {
      {"30H", "25 30", ""},
      {"-256", "25 00", ""},
      {"255", "25 FF", ""},
      {"300", "25 2C", "range error"},
      {"-257", "25 FF", "range error"},
  };
  for (const Case& c : cases) {
    Text(c.text);
    EmitDirect(as, 0x25);
    EXPECT_EQ(Bytes(), c.bytes) << c.text;
    EXPECT_EQ(Error(), c.error) << c.text;
  }
  Text("300");
  EmitBit(as, 0xC2);
  EXPECT_EQ(Bytes(), "C2 2C");
  EXPECT_EQ(Error(), "");
}

TEST_F(OperandsTest, RelativeTargets) {
  struct Case {
    const char* target;
    std::uint16_t address;
    int length;
    const char* bytes;
    const char* error;
  };
  const Case cases[] = {
      {"0100H", 0x0100, 2, "80 FE", ""},
      {"0100H", 0x0100, 3, "80 FD", ""},
      {"0181H", 0x0100, 2, "80 7F", ""},                     // +127
      {"0082H", 0x0100, 2, "80 80", ""},                     // -128
      {"0182H", 0x0100, 2, "80 80", "relative jump range"},  // +128
      {"0081H", 0x0100, 2, "80 7F", "relative jump range"},  // -129
      {"0002H", 0xFFFF, 2, "80 01", ""},                     // wraps past FFFF
      {"0FFFEH", 0x0000, 2, "80 FC", ""},
  };
  for (const Case& c : cases) {
    Text(c.target, 2, c.address);
    EmitRelative(as, 0x80, c.length);
    EXPECT_EQ(Bytes(), c.bytes) << c.target;
    EXPECT_EQ(Error(), c.error) << c.target;
  }

  // The lead's low 8 bits, never a range error.
  Text("$", 2, 0x0200);
  EmitRelative(as, 0x1234, 3);
  EXPECT_EQ(Bytes(), "34 FD");
  EXPECT_EQ(Error(), "");

  // The offset alone counts from 3 bytes on.
  Text("$", 2, 0x0200);
  EmitRelativeOffset(as);
  EXPECT_EQ(Bytes(), "FD");
}

TEST_F(OperandsTest, LongTargetsReachEveryAddress) {
  for (auto [text, bytes] : {std::pair{"123H", "02 01 23"}, std::pair{"0FFFFH", "02 FF FF"},
                             std::pair{"0", "02 00 00"}}) {
    Text(text, 2, 0x8000);
    EmitLong(as, 0x02);
    EXPECT_EQ(Bytes(), bytes) << text;
    EXPECT_EQ(Error(), "") << text;
  }
}

TEST_F(OperandsTest, AbsoluteTargetsStayInThePageOfTheNextInstruction) {
  struct Case {
    const char* target;
    std::uint16_t address;
    const char* bytes;
    const char* error;
  };
  const Case cases[] = {
      {"0900H", 0x07FE, "21 00", ""},
      {"0100H", 0x07FE, "21 00", "far jump range"},  // low 11 bits of 0100H - 0800H
      {"07FFH", 0x0100, "E1 FF", ""},
      {"0", 0x0100, "01 00", ""},
      {"0800H", 0x0100, "01 00", "far jump range"},
      {"0F234H", 0xF000, "41 34", ""},
  };
  for (const Case& c : cases) {
    Text(c.target, 2, c.address);
    EmitAbsolute(as, 0x01);
    EXPECT_EQ(Bytes(), c.bytes) << c.target;
    EXPECT_EQ(Error(), c.error) << c.target;
  }
  Text("0700H", 2, 0);
  EmitAbsolute(as, 0x11);
  EXPECT_EQ(Bytes(), "F1 00");
}

TEST_F(OperandsTest, PassOneGivesPlaceholders) {
  // In pass 1 the label further down is still unknown; only the length counts.
  Text("LATER", 1, 0x0100);
  EmitRelative(as, 0x80, 2);
  EXPECT_EQ(Bytes(), "80 FF");
  Text("LATER", 1, 0x0100);
  EmitLong(as, 0x02);
  EXPECT_EQ(Bytes(), "02 FF FF");
  Text("LATER", 1, 0x0100);
  EmitAbsolute(as, 0x01);
  EXPECT_EQ(Bytes(), "E1 FF");
  Text("LATER", 1, 0x0100);
  EmitAbsolute(as, 0x11);
  EXPECT_EQ(Bytes(), "F1 FF");
  Text("LATER", 1, 0x0100);
  EmitRelativeOffset(as);
  EXPECT_EQ(Bytes(), "FF");
  EXPECT_EQ(as.diagnostics.LineErrorCount, 0u);

  // Known labels do not change the placeholders of pass 1.
  Define("HERE", 0x0100);
  Text("HERE", 1, 0x0100);
  EmitLong(as, 0x12);
  EXPECT_EQ(Bytes(), "12 FF FF");
}

TEST_F(OperandsTest, UndefinedTargetsAreUnknownAddressesWithTargetZero) {
  // The term reader reports first; "unknown address" only adds to the count.
  Text("NOWHERE", 2, 0x0100);
  EmitLong(as, 0x02);
  EXPECT_EQ(Bytes(), "02 00 00");
  EXPECT_EQ(Error(), "unknown expression");
  EXPECT_EQ(as.diagnostics.LineErrorCount, 2u);

  Text("NOWHERE", 2, 0x0010);
  EmitRelative(as, 0x80, 2);
  EXPECT_EQ(Bytes(), "80 EE");  // 0 - 0010H - 2
  EXPECT_EQ(as.diagnostics.LineErrorCount, 2u);

  Text("NOWHERE", 2, 0x0100);
  EmitAbsolute(as, 0x01);
  EXPECT_EQ(Bytes(), "01 00");
  EXPECT_EQ(Error(), "unknown expression");

  Define("THERE", 0x0123);
  Text("THERE", 2, 0x0100);
  EmitLong(as, 0x02);
  EXPECT_EQ(Bytes(), "02 01 23");
  EXPECT_EQ(Error(), "");
}

}  // namespace
}  // namespace assembler
