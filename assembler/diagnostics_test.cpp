/*
 * Checks the GNU-style error lines with a string console and a source path set by hand, so no
 * source file is opened. The tests send lines through the fixture, or call ReportFileError
 * directly, and compare the captured text. GnuErrors turns the output on, and null turns it off.
 */
#include "assembler/diagnostics.h"

#include "testing/assembler_fixture.h"

namespace assembler {
namespace {

using testing_support::AssemblerTest;

class GnuDiagnosticsTest : public AssemblerTest {
 protected:
  GnuDiagnosticsTest() {
    as.diagnostics.GnuErrors = &errors;  // -GNU
    as.diagnostics.SourceName = "src/Prog.a51";
  }
};

// One line per error that the console shows, its column where the marker's
// dots end, counted in characters (a TAB is one).
TEST_F(GnuDiagnosticsTest, OneLinePerShownErrorAtTheMarkersColumn) {
  Source({
      "  NOP X",
      "\tNOP X",
      " DB 1",
      "  FOO 300 X",  // two errors: the first one counts
      "\tMOV\tA,#UNDEF+1",
      " DB 'h\xC3\xA9llo',300",
      "L1: NOP",
      "L1: NOP",
  });
  EXPECT_EQ(errors.Text(),
            "src/Prog.a51:1:7: error: invalid line\n"
            "src/Prog.a51:2:13: error: invalid line\n"
            "src/Prog.a51:4:6: error: unknown opcode\n"
            "src/Prog.a51:5:25: error: unknown expression\n"
            "src/Prog.a51:6:16: error: range error\n"
            "src/Prog.a51:8:4: error: double defined label\n");
}

TEST_F(GnuDiagnosticsTest, TheConsoleAndTheCountsStayAsTheyAre) {
  const std::vector<std::string> source = {"  NOP X", " DB 300", "  FOO 1 X"};
  Source(source);
  const std::string with_gnu = console.Text();
  const std::uint32_t errors_with_gnu = as.diagnostics.ErrorCount;

  as.diagnostics.GnuErrors = nullptr;  // no -GNU
  console.Clear();
  errors.Clear();
  Source(source);
  EXPECT_EQ(console.Text(), with_gnu);
  EXPECT_EQ(as.diagnostics.ErrorCount, errors_with_gnu);
  EXPECT_EQ(errors.Text(), "") << "standard error only with -GNU";
}

TEST_F(GnuDiagnosticsTest, PassOneIsSilent) {
  // ReportError returns when Pass <= level, so a level 1 report is dropped in pass 1.
  Line("  FOO", 1);
  EXPECT_EQ(errors.Text(), "");
}

TEST_F(GnuDiagnosticsTest, AnErrorOfTheWholeFileHasNoLineAndColumn) {
  // Column 0 makes WriteGnuError leave out both numbers.
  ReportFileError(as.diagnostics, "INPUT FILE NOT FOUND");
  EXPECT_EQ(errors.Text(), "src/Prog.a51: error: INPUT FILE NOT FOUND\n");
  as.diagnostics.GnuErrors = nullptr;  // no -GNU
  ReportFileError(as.diagnostics, "INPUT FILE NOT FOUND");
  EXPECT_EQ(errors.Text(), "src/Prog.a51: error: INPUT FILE NOT FOUND\n");
}

}  // namespace
}  // namespace assembler
