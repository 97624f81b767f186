/*
 * Tests command-line parsing on a bare Options, then whole conversions over an in-memory file
 * system with scripted input. The fixture stores the hex text, builds a Converter and hands back
 * the exit code, or the ProgramStop of a run that ends early. Files, console and converter outlive
 * the run, so a test can check what was written, how far the messages got and whether files were
 * left open.
 */
#include "converter/converter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "common/file_names.h"
#include "common/hex_text.h"
#include "testing/console_doubles.h"
#include "testing/memory_file_system.h"
#include "testing/program_stops.h"

namespace converter {
namespace {

// Each word overwrites the base name, so "a", "b" leaves B. Only the ending .HEX is dropped, after
// upper-casing: Prog.Hex gives PROG, while dir/Prog.x becomes DIR/PROG.X.
TEST(ParseCommandLine, TheLastWordUpperCasedIsTheBaseName) {
  struct Case {
    std::vector<std::string> words;
    std::string base_name;
  } cases[] = {
      {{"prog"}, "PROG"},
      {{"a", "b"}, "B"},
      {{"prog.hex"}, "PROG"},
      {{"Prog.Hex"}, "PROG"},
      {{"./-prog.hex"}, "./-PROG"},
      {{"dir/Prog.x"}, "DIR/PROG.X"},
      {{"a_hex_file_of_forty_characters_in_a_name"}, "A_HEX_FILE_OF_FORTY_CHARACTERS_IN_A_NAME"},
  };
  for (const Case& c : cases) {
    testing_support::StringConsole console;
    Options options;
    ParseCommandLine(options, {.console = &console}, c.words);
    EXPECT_EQ(options.BaseName, c.base_name);
    EXPECT_EQ(console.Text(), "conversion of [[" + c.base_name + "]]\n");
  }
}

// bin has no options: a word that begins with "-" stops it before anything
// is shown or opened.
TEST(ParseCommandLine, AWordThatBeginsWithADashIsAnUnknownOption) {
  // With "prog", "-h" the stop comes at the second word, when PROG is already the base name. The
  // console is still empty then, because the "conversion of" line follows the loop over the words.
  for (std::vector<std::string> words :
       {std::vector<std::string>{"-intel", "prog"}, {"prog", "-h"}, {"prog", "-"}}) {
    testing_support::StringConsole console;
    Options options;
    common::ProgramStop stop =
        testing_support::StopOf([&] { ParseCommandLine(options, {.console = &console}, words); });
    EXPECT_EQ(stop.ExitCode(), 1);
    const std::string word = words[0] == "prog" ? words[1] : words[0];
    EXPECT_EQ(stop.Message(), "unknown option " + common::UpperCaseWord(word) + " (see --help)");
    EXPECT_EQ(console.Text(), "");
  }
}

// Runs the converter over files that hold the given hex file as prog.hex;
// the binary file follows it as prog.bin.
class RunBinTest : public testing::Test {
 protected:
  // The file is stored in lower case while the converter asks for PROG.HEX, so a run also depends
  // on the search for the existing name. The Converter must be new each time: RunBin clears the
  // image but not the ChecksumFailed and HexFileMissing flags.
  int Run(const std::string& hex, const std::string& typed = "") {
    files_.WriteFile("prog.hex", hex);
    console_.Clear();
    input_ = std::make_unique<testing_support::ScriptedLineSource>(typed);
    cv_ = std::make_unique<Converter>();
    cv_->devices = {.console = &console_, .input = input_.get(), .files = &files_};
    return RunBin(*cv_, {"prog"});
  }
  common::ProgramStop StopOfRun(const std::string& hex) {
    return testing_support::StopOf([&] { Run(hex); });
  }

  testing_support::MemoryFileSystem files_;
  testing_support::StringConsole console_;
  std::unique_ptr<testing_support::ScriptedLineSource> input_;
  // Holds plain pointers to the three members above; declared last, it is destroyed before them.
  std::unique_ptr<Converter> cv_;
};

TEST_F(RunBinTest, GapsStayFFAndTheFileEndsAtTheHighestAddress) {
  // The records come in descending order: 0004 and 0005 are filled, then 0000. The size is
  // therefore 0005 + 1 = 6.
  EXPECT_EQ(Run("02 0004:01 02 0003\r\n01 0000:07 0007\r\n"), 0);
  EXPECT_EQ(files_.ReadFile("prog.bin"), std::string("\x07\xFF\xFF\xFF\x01\x02", 6));
  EXPECT_EQ(console_.Text(),
            "conversion of [[PROG]]\n"
            "reading HEX data from file:PROG.HEX\n"
            "<<02 0004:01 02 0003 >>EPROM @0004\n"
            "<<01 0000:07 0007 >>EPROM @0000\n"
            "file PROG loaded.\n"
            "max address used is :0005\n"
            "putting BINARY data to file:PROG.BIN ...(6 BYTES) written\n");
}

TEST_F(RunBinTest, ChecksumErrorWaitsForOneLineGoesOnAndFailsTheRun) {
  // The first record holds the byte 05 but gives the sum 0006. The typed line answers the prompt,
  // and the byte stays in the image.
  EXPECT_EQ(Run("01 0000:05 0006\r\n01 0001:06 0006\r\n", "\n"), 1);
  EXPECT_EQ(files_.ReadFile("prog.bin"), "\x05\x06");
  EXPECT_EQ(console_.Text(),
            "conversion of [[PROG]]\n"
            "reading HEX data from file:PROG.HEX\n"
            "<<01 0000:05 0006 >>EPROM @0000\n"
            "\n"
            "ERROR: chk_sum error\n"
            "enter RETURN\n"
            "<<01 0001:06 0006 >>EPROM @0001\n"
            "file PROG loaded.\n"
            "max address used is :0001\n"
            "putting BINARY data to file:PROG.BIN ...(2 BYTES) written\n");
}

TEST_F(RunBinTest, AFullImageIs32KiB) {
  std::string hex;
  // 2048 records of 16 bytes fill 0000 to 7FFF. The data is zero because a byte that was not
  // stored would show as FF.
  for (unsigned a = 0; a < 0x8000; a += 16) {
    hex += "10 " + common::HexWord(static_cast<std::uint16_t>(a)) + ":";
    for (int i = 0; i < 16; ++i) hex += "00 ";
    hex += "0000\r\n";
  }
  EXPECT_EQ(Run(hex), 0);
  EXPECT_EQ(files_.ReadFile("prog.bin"), std::string(0x8000, '\0'));
  EXPECT_NE(console_.Text().find("max address used is :7FFF\n"
                                 "putting BINARY data to file:PROG.BIN ...(32768 BYTES) written\n"),
            std::string::npos);
}

TEST_F(RunBinTest, FatalErrorsWriteNoBinaryFile) {
  // 8000 is one past the last image address, 7FFF. The good first record yields no file either,
  // since writing starts only after the whole hex file is loaded.
  EXPECT_EQ(StopOfRun("01 0000:05 0005\r\n01 8000:01 0001\r\n").ExitCode(), 1);
  EXPECT_EQ(console_.Text().substr(console_.Text().find("<<01 8000")),
            "<<01 8000:01 0001 >>EPROM @8000\n"
            "ERROR: address overflow\n"
            "ERROR: input format\n"
            "enter RETURN\n");
  EXPECT_FALSE(files_.HasFile("prog.bin"));
  EXPECT_FALSE(files_.HasFile("PROG.BIN"));
  EXPECT_EQ(StopOfRun("01 0000:05 0005\r\n02 0001:01").ExitCode(), 1);
  EXPECT_FALSE(files_.HasFile("prog.bin"));
  EXPECT_FALSE(files_.HasFile("PROG.BIN"));
  // The converter still exists here, so it was the error path that closed the file, not a
  // destructor.
  EXPECT_EQ(files_.OpenFiles(), 0) << "the hex file is closed";
}

// A binary file that cannot be written is the input/output error stop, with
// the console line of the conversion on screen before it; a hex file that
// cannot be read ends the run before anything is written.
TEST_F(RunBinTest, FilesThatFailAreTheInputOutputErrorStop) {
  struct Case {
    const char* what;
    void (*fail)(testing_support::MemoryFileSystem&);
    int exit_code;
    const char* message;
    const char* console_end;
  } cases[] = {
      {"full disk",
       [](testing_support::MemoryFileSystem& fs) { fs.FailWrites("prog.bin", ENOSPC, 3); }, ENOSPC,
       "\nI/O error: prog.bin: No space left on device",
       "max address used is :0005\nputting BINARY data to file:PROG.BIN ...(6 BYTES)"},
      {"cannot create",
       [](testing_support::MemoryFileSystem& fs) { fs.FailCreate("prog.bin", EACCES); }, EACCES,
       "\nI/O error: prog.bin: Permission denied",
       "max address used is :0005\nputting BINARY data to file:PROG.BIN ...(6 BYTES)"},
      {"read error",
       [](testing_support::MemoryFileSystem& fs) { fs.FailReads("prog.hex", EIO, 20); }, EIO,
       "\nI/O error: prog.hex: Input/output error",
       "reading HEX data from file:PROG.HEX\n<<02 0004:01 02 0003 >>EPROM @0004\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the files and the failure set by the previous case, so it must come before c.fail.
    files_ = {};
    c.fail(files_);
    // The first record with its CR LF is 20 characters long, the number the read error case gives
    // to FailReads.
    common::ProgramStop stop = StopOfRun("02 0004:01 02 0003\r\n01 0000:07 0007\r\n");
    EXPECT_EQ(stop.ExitCode(), c.exit_code);
    EXPECT_EQ(stop.Message(), c.message);
    EXPECT_TRUE(console_.Text().ends_with(c.console_end)) << console_.Text();
    cv_.reset();
    EXPECT_EQ(files_.OpenFiles(), 0) << "the files are released on the way out";
  }
  // These are the files of the last case, so the read error has to stay last in the table.
  EXPECT_EQ(files_.ReadFile("prog.bin"), "") << "nothing was written after the read error";
}

}  // namespace
}  // namespace converter
