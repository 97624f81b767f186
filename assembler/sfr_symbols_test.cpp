#include "assembler/sfr_symbols.h"

#include "common/sfr_names.h"
#include "testing/assembler_fixture.h"

namespace assembler {
namespace {

using testing_support::AssemblerTest;

class SfrSymbolsTest : public AssemblerTest {
 protected:
  SfrSymbolsTest() { as.options.SfrNames = true; }
};

TEST_F(SfrSymbolsTest, EveryNameOfTheTableIsItsAddress) {
  for (std::size_t i = 0; i < common::sfr::kNameCount; ++i) {
    const common::sfr::Name& name = common::sfr::NameAt(i);
    std::string expected;
    common::AppendHexByte(expected, name.address);
    EXPECT_EQ(Line(" DB " + std::string(name.name)), expected) << name.name;
    EXPECT_EQ(Error(), "") << name.name;
  }
}

TEST_F(SfrSymbolsTest, NamesInTheirPlaces) {
  struct Case {
    const char* line;
    const char* bytes;
  } cases[] = {
      {" MOV SP,#5FH", "75 81 5F"}, {" MOV A,ACC", "E5 E0"},  {" PUSH PSW", "C0 D0"},
      {" SETB TR0", "D2 8C"},       {" CLR EA", "C2 AF"},     {" MOV C,CY", "A2 D7"},
      {" JNB TI,$", "30 99 FD"},    {" MOV C,P", "A2 D0"},    {" ORL TMOD,#20H", "43 89 20"},
      {" MOV B,A", "F5 F0"},        {" SETB ACC.7", "D2 E7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Line(c.line), c.bytes) << c.line;
    EXPECT_EQ(Error(), "") << c.line;
  }
}

// The source's own definitions win everywhere: above them too, for EQU and
// label lines alike, with no "double defined label"; and only they are the
// source's symbols.
TEST_F(SfrSymbolsTest, TheSourcesOwnDefinitionsReplaceThePredefinedNames) {
  auto bytes = Source({
      " MOV A,ACC",  // used above the definition
      "ACC EQU 0F0H",
      " MOV A,ACC",
      "B: NOP",  // a label
      " SJMP B",
      " MOV A,IE",
  });
  EXPECT_EQ(bytes[0], "E5 F0");
  EXPECT_EQ(bytes[2], "E5 F0");
  EXPECT_EQ(bytes[4], "80 FD");
  EXPECT_EQ(bytes[5], "E5 A8");
  EXPECT_EQ(as.diagnostics.ErrorCount, 0u) << console.Text();
  EXPECT_EQ(as.labels.Symbols.Count(), 2u) << "ACC and B; the predefined names are not listed";
}

TEST_F(SfrSymbolsTest, NamesAreCaseSensitiveAndWhole) {
  for (const char* line : {" MOV A,acc", " MOV A,Acc", " MOV A,ACCU", " MOV A,ACC_"}) {
    Line(line);
    EXPECT_EQ(Error(), "unknown expression") << line;
  }
}

using WithoutSfrNamesTest = AssemblerTest;

TEST_F(WithoutSfrNamesTest, TheNamesAreUnknown) {
  Line(" MOV A,ACC");
  EXPECT_EQ(Error(), "unknown expression");
}

}  // namespace
}  // namespace assembler
