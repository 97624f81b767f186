/*
 * Runs EvalExpression on short texts and compares the value, the known flag and the reported
 * error. Each evaluation sets the pass and the location first, then loads the text, so one test
 * can switch passes and still use the labels it entered before. The tables pair a text with its
 * expected word, given after wrapping to 16 bits.
 */
#include "assembler/expressions.h"

#include "testing/assembler_fixture.h"

namespace assembler {
namespace {

using testing_support::AssemblerTest;

class ExpressionsTest : public AssemblerTest {
 protected:
  // Evaluates `text` in pass 2 at address 1234H.
  ExprValue Eval(std::string_view text, int pass = 2) {
    as.run.Pass = pass;
    as.code.LocationCounter = ExprValue{0x1234, true};
    Load(text);
    ExprValue v;
    // The result is true even for faulty text, so the tests look for errors in the diagnostics
    // instead.
    EXPECT_TRUE(EvalExpression(as, v));
    return v;
  }
  void Define(const std::string& name, std::uint16_t value, bool known = true) {
    // Add gives the index of the new symbol, through which its value is then set.
    as.labels.Symbols.At(as.labels.Symbols.Add(name)).value = ExprValue{value, known};
  }
};

// The rows fix three rules: operators of equal rank group from the left (10-2-3 is 5), a leading
// minus negates the finished product, and division is signed (8000H/2 is -16384, or 0C000H).
TEST_F(ExpressionsTest, OperatorsPrecedenceAndWrapping) {
  struct Case {
    const char* text;
    std::uint16_t value;
  } cases[] = {
      {"3+4*2", 11},
      {"8/2/2", 2},
      {"10-2-3", 5},
      {"-2+3", 1},
      {"3 * 4", 12},
      {"2 * 3 * 4", 24},
      {"1 + 2 * 3 - 4", 3},
      {"10/3", 3},
      {"-7/2", 0xFFFD},
      {"0FFFEH/2", 0xFFFF},
      {"8000H/2", 0xC000},
      {"0FFFFH+2", 1},
      {"8000H*2", 0},
      {"'A'+1", 66},
      {"'AB'", 65},
      {"$", 0x1234},
      {"$+2", 0x1236},
      {"-3*2+1", 0xFFFB},
      {"''", 0},
      {"0FFFFH*0FFFFH", 1},
      {"0D11CH*0C71CH", 0xA310},
  };
  for (const Case& c : cases) {
    ExprValue v = Eval(c.text);
    EXPECT_EQ(v.value, c.value) << c.text;
    EXPECT_TRUE(v.known) << c.text;
    EXPECT_EQ(Error(), "") << c.text;
  }
}

// A reported error still delivers a value: the base alone for a bad position or range, but base
// plus position for 81H.0. In the last row the sums come first, so 21H.3 gives 1*8+3 = 0BH.
TEST_F(ExpressionsTest, BitAddresses) {
  struct Case {
    const char* text;
    std::uint16_t value;
    const char* error;
  } cases[] = {
      {"20H.3", 0x03, ""},
      {"2FH.7", 0x7F, ""},
      {"80H.1", 0x81, ""},
      {"0D0H.7", 0xD7, ""},
      {"81H.0", 0x81, "base value not bit addressable"},
      {"30H.1", 0x30, "base value not bit addressable"},
      {"20H.8", 0x20, "bitposition range"},
      {"8000H.1", 0x8000, "base value not bit addressable"},
      {"20H + 1 . 2 + 1", 0x0B, ""},
  };
  for (const Case& c : cases) {
    ExprValue v = Eval(c.text);
    EXPECT_EQ(v.value, c.value) << c.text;
    EXPECT_EQ(Error(), c.error) << c.text;
  }
}

TEST_F(ExpressionsTest, UnknownSymbolsAreSilentInPassOneAndReportedInPassTwo) {
  as.labels.Symbols.Add("LATER");  // entered, value still unknown
  ExprValue v = Eval("LATER+1", 1);
  EXPECT_FALSE(v.known);
  // The unknown label counts as 0, so the sum goes on to 1 but stays unknown.
  EXPECT_EQ(v.value, 1);
  EXPECT_EQ(console.Text(), "");

  v = Eval("UNDEF+1");
  EXPECT_EQ(Error(), "unknown expression");
  // The failed first term ends the sum before the plus is looked at, which leaves 0.
  EXPECT_EQ(v.value, 0);
  EXPECT_EQ(CurrentChar(as.scanner), '+') << "the rest stays unread";
}

TEST_F(ExpressionsTest, SymbolsAreLookedUpCaseSensitively) {
  Define("Loop", 0x10);
  Define("LOOP", 0x20);
  EXPECT_EQ(Eval("Loop").value, 0x10);
  EXPECT_EQ(Eval("LOOP").value, 0x20);
  // 20H*2-10H is 30H only if each spelling finds its own symbol.
  EXPECT_EQ(Eval("LOOP*2-Loop").value, 0x30);
}

// A missing first term is reported once, by the term itself. After an operator the caller reports
// it again, hence 2 for "3*" and "3+", where the missing term counts as 0.
TEST_F(ExpressionsTest, MissingTerms) {
  struct Case {
    const char* text;
    std::uint16_t value;
    std::uint32_t errors;
  } cases[] = {
      {"--5", 0, 1},  // the product after the leading minus is missing
      {"", 0, 1},    {"3*", 3 * 0, 2}, {"3+", 3, 2}, {"#5", 0, 1},
  };
  for (const Case& c : cases) {
    ExprValue v = Eval(c.text);
    EXPECT_EQ(v.value, c.value) << c.text;
    EXPECT_EQ(Error(), "missing or invalid term") << c.text;
    EXPECT_EQ(as.diagnostics.LineErrorCount, c.errors) << c.text;
  }
}

TEST_F(ExpressionsTest, DivisionByZeroNeverStopsTheRun) {
  ExprValue v = Eval("5/0");
  EXPECT_EQ(v.value, 0);
  EXPECT_EQ(Error(), "division by zero");
  v = Eval("8000H/0FFFFH");
  EXPECT_EQ(v.value, 0x8000);
  EXPECT_EQ(Error(), "");
  // In pass 1 a label defined further down is 0: no report, no stop.
  as.labels.Symbols.Add("LATER");
  console.Clear();
  v = Eval("10/LATER", 1);
  EXPECT_EQ(v.value, 0);
  EXPECT_EQ(console.Text(), "");
}

// A chain is worked off in a loop, not by nested calls. Of the 250 minus signs the first is taken
// as the sign and the second is no term, so evaluation stops there.
TEST_F(ExpressionsTest, LongOperatorChainsStayFlat) {
  std::string text = "1";
  for (int i = 0; i < 120; ++i) text += "+1";
  EXPECT_EQ(Eval(text).value, 121);
  EXPECT_EQ(Error(), "");
  std::string ops(250, '-');
  Eval(ops);
  EXPECT_EQ(Error(), "missing or invalid term");
}

}  // namespace
}  // namespace assembler
