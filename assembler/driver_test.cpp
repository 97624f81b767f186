/*
 * Runs the whole assembler over files in memory and compares the console text, the listing, the
 * hex file and the exit code. Each test puts a source into dir, calls Run with the command-line
 * words, and then reads back what RunQuarbo left in dir, console and errors. Run makes a new
 * Assembler and clears both consoles, but it keeps dir, so a second run in the same test sees the
 * files of the first. The expected texts are exact, down to blanks and line ends, so a change in
 * the order of console writes shows up here.
 */
#include "assembler/driver.h"

#include <cerrno>

#include "common/file_names.h"
#include "testing/assembler_fixture.h"
#include "testing/console_doubles.h"
#include "testing/memory_file_system.h"
#include "testing/program_stops.h"

namespace assembler {
namespace {

// The Assembler holds plain pointers to dir, console and errors. It is declared after them, so it
// is destroyed first and they outlive it.
class DriverTest : public testing::Test {
 protected:
  // Runs quarbo with the words over the test's files and returns the exit
  // code.
  int Run(std::vector<std::string> words) {
    as = std::make_unique<Assembler>();
    // These three pointers must be set before RunQuarbo, which hands the console on to the
    // diagnostics and uses the files at once. The error console is passed on only with -GNU.
    as->outputs.console = &console;
    as->outputs.errors = &errors;
    as->source.files = &dir;
    console.Clear();
    errors.Clear();
    // The Assembler stays in the member after the run, so that a test can still look at its
    // options.
    return RunQuarbo(*as, words);
  }
  bool Exists(const std::string& name) const { return dir.HasFile(name); }

  testing_support::MemoryFileSystem dir;
  testing_support::StringConsole console;
  testing_support::StringConsole errors;  // standard error
  std::unique_ptr<Assembler> as;
};

// Twelve lines, ending with END, 31 object bytes, one faulty line (7).
const char kDemo[] =
    "; demo\r\n"
    "COUNT EQU 10\r\n"
    "\tORG 0\r\n"
    "START: DB 1,2,3,4,5,6,7\r\n"
    "TEXT:  DB 'HELLO WORLD'\r\n"
    "       DW START,TEXT\r\n"
    "  NOP X\r\n"
    "BUF    DS COUNT\r\n"
    "       DI 1234H\r\n"
    "       DB 0FFH,-1,41H+1\r\n"
    "       DB 0,0,0\r\n"
    "       END\r\n"
    "       DB 99 ; not read\r\n";

// The faulty NOP line still emits its byte 00, which is part of the 31. One error is enough for
// exit code 1, though both output files are complete.
TEST_F(DriverTest, TranscriptListingAndHexFile) {
  dir.WriteFile("DEMO.A51", kDemo);
  EXPECT_EQ(Run({"demo"}), 1);
  EXPECT_EQ(console.Text(),
            "\n"
            "QUARBO 2.7.1992 of file (DEMO) start  pass 1 pass 2\n"
            "    7   NOP X \n"
            "      ....... \n"
            "ERROR:invalid line\n"
            "LISTFILE written...HEXFILE written...\n"
            " (12 lines, 1 errors, 31 bytes)\n"
            "QUARBO exitcode=1\n");
  EXPECT_EQ(dir.ReadFile("DEMO.LST"),
            "****** LISTING of QUARBO (DEMO) ******\r\n"
            "LINE LOC  OBJ        T        SOURCE\r\n"
            "   1 0000              ; demo \r\n"
            "   2 0000              COUNT EQU 10 \r\n"
            "   3 0000              \tORG 0 \r\n"
            "   4 0000 01 02 03     START: DB 1,2,3,4,5,6,7 \r\n"
            "          04 05 06 \r\n"
            "          07       \r\n"
            "   5 0007 48 45 4C     TEXT:  DB 'HELLO WORLD' \r\n"
            "          4C 4F 20 \r\n"
            "          57 4F 52 \r\n"
            "          4C 44    \r\n"
            "   6 0012 00 00 00            DW START,TEXT \r\n"
            "          07       \r\n"
            "   7 0016 00       [1]   NOP X \r\n"
            "*****                  ....... \r\n"
            "***** invalid line\r\n"
            "   8 0017              BUF    DS COUNT \r\n"
            "   9 0021 34 12               DI 1234H \r\n"
            "  10 0023 FF FF 42            DB 0FFH,-1,41H+1 \r\n"
            "  11 0026 00 00 00            DB 0,0,0 \r\n"
            "  12 0029                     END \r\n"
            "********** SYMBOLTABLE (4 symbols) **********\r\n"
            "     COUNT :000A     START :0000      TEXT :0007       BUF :0017\r\n"
            "\r\n");
  // The last field of a record is the plain 16-bit sum of its data bytes: 4C + 44 + 07 = 97H in
  // the second. DS reserves 0AH bytes at 17H without emitting any, so the next byte is at 21H and
  // starts a new record.
  EXPECT_EQ(dir.ReadFile("DEMO.HEX"),
            "10 0000:01 02 03 04 05 06 07 48 45 4C 4C 4F 20 57 4F 52 02A8\r\n"
            "07 0010:4C 44 00 00 00 07 00 0097\r\n"
            "08 0021:34 12 FF FF 42 00 00 00 0286\r\n");
}

TEST_F(DriverTest, IntelOptionAndOptionsInAnyOrder) {
  dir.WriteFile("DEMO.A51", kDemo);
  EXPECT_EQ(Run({"-intel", "Demo"}), 1);
  EXPECT_NE(console.Text().find("LISTFILE written...INTEL-HEXFILE written...\n"),
            std::string::npos);
  // Here the checksum also covers the length, address and type, and is the two's complement of the
  // sum's low byte. For the second record 07 + 10 + 97 = AEH, which gives 52.
  EXPECT_EQ(dir.ReadFile("DEMO.HEX"),
            ":100000000102030405060748454C4C4F20574F5248\r\n:070010004C44000000070052\r\n:"
            "080021003412FFFF4200000051\r\n:00000001FF\r\n");
}

TEST_F(DriverTest, NoListAndNoHexWriteNoFiles) {
  dir.WriteFile("DEMO.A51", kDemo);
  dir.WriteFile("DEMO.HEX", "old");
  // The mixed case of the two options shows that case does not matter. With -NOHEX the hex file is
  // never created, so its old content stays and no "written" message appears.
  EXPECT_EQ(Run({"demo", "-nolist", "-NOHEX"}), 1);
  EXPECT_FALSE(Exists("DEMO.LST"));
  EXPECT_EQ(dir.ReadFile("DEMO.HEX"), "old") << "an existing hex file is left alone";
  EXPECT_EQ(console.Text().find("written"), std::string::npos);
}

TEST_F(DriverTest, NoSymbolTableOption) {
  dir.WriteFile("DEMO.A51", kDemo);
  // The listing itself is still written; only the table at its end is left out.
  Run({"demo", "-nosymtab"});
  EXPECT_EQ(dir.ReadFile("DEMO.LST").find("SYMBOLTABLE"), std::string::npos);
}

// A source that is not there: both passes say so, and no file is created,
// emptied or replaced, whatever the options and whatever is there.
TEST_F(DriverTest, MissingSourceTouchesNoFile) {
  for (std::vector<std::string> words : {std::vector<std::string>{"none"}, {"none", "-intel"}}) {
    // The files of the previous round must go, or the count of files below would not hold.
    dir = {};
    dir.WriteFile("none.hex", "10 0000:old hex file\r\n");
    dir.WriteFile("NONE.LST", "old listing");
    dir.MakeDirectory("NONE.A51");  // no file to read
    EXPECT_EQ(Run(words), 1);
    // A failed pass 1 does not keep pass 2 from starting, so the message comes twice. There is no
    // line with counts, because Assemble returns early when the source is not open.
    EXPECT_EQ(console.Text(),
              "\nQUARBO 2.7.1992 of file (NONE) start  pass 1INPUT FILE NOT FOUND\n"
              " pass 2\nINPUT FILE NOT FOUND\n"
              "QUARBO exitcode=1\n");
    EXPECT_EQ(dir.ReadFile("none.hex"), "10 0000:old hex file\r\n");
    EXPECT_EQ(dir.ReadFile("NONE.LST"), "old listing");
    // The two old files are the only ones; the directory NONE.A51 is not counted.
    EXPECT_EQ(dir.Files().size(), 2u) << testing::PrintToString(dir.Files());
  }
}

// The default name keeps its lower case, while a name from the command line is turned into upper
// case, as DEMO is for "demo".
TEST_F(DriverTest, NoWordsUseTst1) {
  dir.WriteFile("tst1.A51", " DB 1\r\n END\r\n");
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(Exists("tst1.LST"));
  EXPECT_TRUE(Exists("tst1.HEX"));
  EXPECT_EQ(dir.ReadFile("tst1.LST").substr(0, 40), "****** LISTING of QUARBO (tst1) ******\r\n");
}

// Reaching the end of the file without END puts a notice on the console in each pass, but it is
// not an error, so the exit code stays 0.
TEST_F(DriverTest, EmptySourceAndSourceWithoutEnd) {
  dir.WriteFile("EMPTY.A51", "");
  EXPECT_EQ(Run({"empty"}), 0);
  EXPECT_EQ(console.Text(),
            "\nQUARBO 2.7.1992 of file (EMPTY) start  pass 1EOF ENCOUNTERED pass 2\n"
            "EOF ENCOUNTEREDLISTFILE written...HEXFILE written...\n"
            " (0 lines, 0 errors, 0 bytes)\nQUARBO exitcode=0\n");

  // The unfinished last line is assembled too: 2 lines and 2 bytes.
  dir.WriteFile("NOEND.A51", " DB 1\r\n DB 2");  // last line without a line end
  EXPECT_EQ(Run({"noend"}), 0);
  EXPECT_EQ(console.Text(),
            "\nQUARBO 2.7.1992 of file (NOEND) start  pass 1EOF ENCOUNTERED pass 2\n"
            "EOF ENCOUNTEREDLISTFILE written...HEXFILE written...\n"
            " (2 lines, 0 errors, 2 bytes)\nQUARBO exitcode=0\n");
  EXPECT_EQ(dir.ReadFile("NOEND.HEX"), "02 0000:01 02 0003\r\n");
}

// The base name is given with or without its extension, in any case, and
// whole, however long.
TEST_F(DriverTest, BaseNames) {
  const std::string long_name = "a_source_of_forty_characters_in_its_name";  // 40
  dir.WriteFile("b.a51", " DB 1\r\n");
  dir.WriteFile("sub/" + long_name + ".a51", " DB 2\r\n");
  // With two names the last one counts, so {"a", "b"} reads b. The base name is kept in upper
  // case, but the hex file follows the spelling of the source that was found.
  struct Case {
    std::vector<std::string> words;
    std::string base_name;
    std::string hex;  // the hex file written
  } cases[] = {
      {{"a", "b"}, "B", "b.hex"},
      {{"b.a51"}, "B", "b.hex"},
      {{"B.A51"}, "B", "b.hex"},
      {{"./b.A51"}, "./B", "./b.hex"},
      {{"sub/" + long_name},
       "SUB/" + common::UpperCaseWord(long_name),
       "sub/" + long_name + ".hex"},
      {{"SUB/" + long_name + ".A51"},
       "SUB/" + common::UpperCaseWord(long_name),
       "sub/" + long_name + ".hex"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.words), 0) << testing::PrintToString(c.words);
    EXPECT_EQ(as->options.BaseName, c.base_name);
    EXPECT_EQ(dir.ReadFile(c.hex).substr(0, 8), "01 0000:") << c.hex;
  }
  // Two sources, each with one listing and one hex file, make 6. The spellings "b", "B.A51" and
  // "./b.A51" all lead to the same files, so repeated runs add none.
  EXPECT_EQ(dir.Files().size(), 6u) << testing::PrintToString(dir.Files());
}

// A word that begins with "-" and is no option stops the run before anything
// is shown, opened or created; a file of such a name is reached as ./-NAME.
TEST_F(DriverTest, UnknownOptions) {
  // The command line is parsed before the banner is written and before the source is opened, so
  // the console is empty and dir holds just the source. The fourth case is a single word with a
  // TAB in it, which is split into a name and an option.
  dir.WriteFile("demo.a51", " DB 1\r\n");
  struct Case {
    std::vector<std::string> words;
    std::string message;
  } cases[] = {
      {{"-nolsit", "demo"}, "unknown option -NOLSIT (see --help)"},
      {{"demo", "-intel", "-x"}, "unknown option -X (see --help)"},
      {{"demo", "-"}, "unknown option - (see --help)"},
      {{"demo\t-intelx"}, "unknown option -INTELX (see --help)"},
      {{"-demo"}, "unknown option -DEMO (see --help)"},
      {{"-h"}, "unknown option -H (see --help)"},  // main answers it before the run
  };
  for (const Case& c : cases) {
    common::ProgramStop stop = testing_support::StopOf([&] { Run(c.words); });
    EXPECT_EQ(stop.ExitCode(), 1);
    EXPECT_EQ(stop.Message(), c.message);
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"demo.a51"});
  }
  dir.WriteFile("-demo.a51", " DB 2\r\n");
  EXPECT_EQ(Run({"./-demo"}), 0);
  EXPECT_EQ(dir.ReadFile("./-demo.hex"), "01 0000:02 0002\r\n");
}

TEST_F(DriverTest, FilesAreFoundInAnyCase) {
  // Both the directory and the name are given in another case than on disk. The new extensions are
  // in lower case because the source's own is.
  dir.WriteFile("src/Prog.a51", " DB 7\r\n");
  EXPECT_EQ(Run({"SRC/prog"}), 0);
  EXPECT_TRUE(Exists("src/Prog.lst")) << "new files are spelled like the source";
  EXPECT_EQ(dir.ReadFile("src/Prog.hex"), "01 0000:07 0007\r\n");
}

// With -GNU each error names the source by the path it was opened under:
// the user's path with the directories and the name as they were found.
TEST_F(DriverTest, GnuDiagnosticsNameTheSourceAsItWasFound) {
  dir.WriteFile("src/Prog.a51", " DB 7\r\n  NOP X\r\n");
  EXPECT_EQ(Run({"-gnu", "SRC/prog"}), 1);
  EXPECT_EQ(errors.Text(), "src/Prog.a51:2:7: error: invalid line\n");
  EXPECT_EQ(Run({"SRC/prog"}), 1);
  EXPECT_EQ(errors.Text(), "") << "only with -GNU";

  // When no file is found, the name is the one that was looked for, in upper case.
  EXPECT_EQ(Run({"none", "-GNU"}), 1);
  EXPECT_EQ(errors.Text(), "NONE.A51: error: INPUT FILE NOT FOUND\n") << "once, in pass 2";
}

// A row holds four symbols. Exactly four fill the row, and an empty line follows it; a fifth
// starts a second row, which ends with a single line end. Names are cut to 8 characters in the
// table, so LONGNAME123 is shown as LONGNAME.
TEST_F(DriverTest, SymbolTableRows) {
  dir.WriteFile("S4.A51", "A1:\r\nA2:\r\nA3:\r\nA4:\r\n");
  Run({"s4", "-nohex"});
  std::string lst = dir.ReadFile("S4.LST");
  EXPECT_EQ(lst.substr(lst.find("********** SYMBOLTABLE")),
            "********** SYMBOLTABLE (4 symbols) **********\r\n"
            "        A1 :0000        A2 :0000        A3 :0000        A4 :0000\r\n\r\n");
  dir.WriteFile("S5.A51", "A1:\r\nA2:\r\nA3:\r\nA4:\r\nLONGNAME123: DB 1\r\n");
  Run({"s5", "-nohex"});
  lst = dir.ReadFile("S5.LST");
  EXPECT_EQ(lst.substr(lst.find("********** SYMBOLTABLE")),
            "********** SYMBOLTABLE (5 symbols) **********\r\n"
            "        A1 :0000        A2 :0000        A3 :0000        A4 :0000\r\n"
            "  LONGNAME :0000\r\n");
}

// 3000 pairs and the DW line make 6001 lines. Each BAD line is an error and emits nothing, so
// there are 3000 + 2 bytes. L2999 is at address 2999, which is 0BB7H. The last record holds the
// remaining 10 bytes, eight 01 and then 0B B7, with the sum CAH.
TEST_F(DriverTest, ThousandsOfLabelsAndErrors) {
  std::string src;
  for (int i = 0; i < 3000; ++i) src += "L" + std::to_string(i) + ": DB 1\r\n  BAD\r\n";
  src += " DW L2999\r\n";
  dir.WriteFile("BIG.A51", src);
  EXPECT_EQ(Run({"big", "-nolist"}), 1);
  std::string tail = console.Text().substr(console.Text().rfind(" ("));
  EXPECT_EQ(tail, " (6001 lines, 3000 errors, 3002 bytes)\nQUARBO exitcode=1\n");
  std::string hex = dir.ReadFile("BIG.HEX");
  EXPECT_EQ(hex.substr(hex.size() - 12), "0B B7 00CA\r\n");
}

TEST_F(DriverTest, OverlongLinesAreReportedAndSkippedToTheirEnd) {
  // The error does not drop the line: its DB 1 is still assembled. The cut part is not taken for a
  // further line, so DB 2 follows at address 1.
  dir.WriteFile("LONG.A51", " DB 1 ;" + std::string(400, 'c') + "\r\n DB 2\r\n");
  EXPECT_EQ(Run({"long", "-nolist"}), 1);
  EXPECT_NE(console.Text().find("ERROR:line too long\n"), std::string::npos);
  EXPECT_EQ(dir.ReadFile("LONG.HEX"), "02 0000:01 02 0003\r\n");
}

// A listing or hex file that cannot be written stops the run at once, with
// the error's number as exit code and what the console showed before it.
TEST_F(DriverTest, FilesThatCannotBeWrittenAreTheInputOutputErrorStop) {
  // Each case makes one file operation fail and gives the console text up to that point, which
  // shows how far the run had come. The exit code is the errno value that was injected.
  struct Case {
    const char* what;
    void (*fail)(testing_support::MemoryFileSystem&);
    int exit_code;
    const char* message;
    const char* console;
  } cases[] = {
      {"full disk at the listing",
       [](testing_support::MemoryFileSystem& fs) { fs.FailWrites("DEMO.LST", ENOSPC); }, ENOSPC,
       "\nI/O error: DEMO.LST: No space left on device",
       "\nQUARBO 2.7.1992 of file (DEMO) start  pass 1 pass 2\n"
       "    7   NOP X \n      ....... \nERROR:invalid line\n"},
      {"listing not created",
       [](testing_support::MemoryFileSystem& fs) { fs.FailCreate("DEMO.LST", EACCES); }, EACCES,
       "\nI/O error: DEMO.LST: Permission denied", ""},
      {"hex file not created",
       [](testing_support::MemoryFileSystem& fs) { fs.FailCreate("DEMO.HEX", EROFS); }, EROFS,
       "\nI/O error: DEMO.HEX: Read-only file system",
       "\nQUARBO 2.7.1992 of file (DEMO) start  pass 1 pass 2\n"},
      {"hex file lost at its close",
       [](testing_support::MemoryFileSystem& fs) { fs.FailClose("DEMO.HEX", EIO); }, EIO,
       "\nI/O error: DEMO.HEX: Input/output error",
       "\nQUARBO 2.7.1992 of file (DEMO) start  pass 1 pass 2\n"
       "    7   NOP X \n      ....... \nERROR:invalid line\nLISTFILE written..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir = {};
    dir.WriteFile("DEMO.A51", kDemo);
    c.fail(dir);
    common::ProgramStop stop = testing_support::StopOf([&] { Run({"demo"}); });
    EXPECT_EQ(stop.ExitCode(), c.exit_code);
    EXPECT_EQ(stop.Message(), c.message);
    EXPECT_EQ(console.Text(), c.console);
    // The stop leaves the Assembler alive in the fixture, perhaps with open files. It must be
    // destroyed before the count, since its parts release their files then.
    as.reset();
    EXPECT_EQ(dir.OpenFiles(), 0) << "every file is released on the way out";
  }
}

}  // namespace
}  // namespace assembler
