#include "converter/converter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "common/hex_text.h"
#include "testing/test_dir.h"

namespace converter {
namespace {

TEST(ParseCommandLine, TheLastWordUpperCasedIsTheBaseName) {
  struct Case {
    std::vector<std::string> words;
    std::string base_name;
  } cases[] = {
      {{"prog"}, "PROG"},
      {{"a", "b"}, "B"},
      {{"-intel"}, "-INTEL"},
      {{"dir/Prog.x"}, "DIR/PROG.X"},
  };
  for (const Case& c : cases) {
    common::StringConsole console;
    Converter cv;
    cv.console = &console;
    ParseCommandLine(cv, c.words);
    EXPECT_EQ(cv.BaseName, c.base_name);
    EXPECT_EQ(console.Text(), "conversion of [[" + c.base_name + "]]\n");
  }
}

// Runs the converter in a fresh directory that holds the given hex file as
// prog.hex; the binary file follows it as prog.bin.
class RunBinTest : public testing::Test {
 protected:
  int Run(const std::string& hex, const std::string& typed = "") {
    dir_.WriteFile("prog.hex", hex);
    input_ = std::make_unique<common::ScriptedLineSource>(typed);
    cv_ = std::make_unique<Converter>();
    cv_->console = &console_;
    cv_->input = input_.get();
    return RunBin(*cv_, {"prog"});
  }

  common::TestDir dir_;
  common::CurrentDir in_dir_{dir_.Path()};
  common::StringConsole console_;
  std::unique_ptr<common::ScriptedLineSource> input_;
  std::unique_ptr<Converter> cv_;
};

TEST_F(RunBinTest, GapsStayFFAndTheFileEndsAtTheHighestAddress) {
  EXPECT_EQ(Run("02 0004:01 02 0003\r\n01 0000:07 0007\r\n"), 0);
  EXPECT_EQ(dir_.ReadFile("prog.bin"), std::string("\x07\xFF\xFF\xFF\x01\x02", 6));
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
  EXPECT_EQ(Run("01 0000:05 0006\r\n01 0001:06 0006\r\n", "\n"), 1);
  EXPECT_EQ(dir_.ReadFile("prog.bin"), "\x05\x06");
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
  for (unsigned a = 0; a < 0x8000; a += 16) {
    hex += "10 " + common::HexWord(static_cast<std::uint16_t>(a)) + ":";
    for (int i = 0; i < 16; ++i) hex += "00 ";
    hex += "0000\r\n";
  }
  EXPECT_EQ(Run(hex), 0);
  EXPECT_EQ(dir_.ReadFile("prog.bin"), std::string(0x8000, '\0'));
  EXPECT_NE(console_.Text().find("max address used is :7FFF\n"
                                 "putting BINARY data to file:PROG.BIN ...(32768 BYTES) written\n"),
            std::string::npos);
}

TEST_F(RunBinTest, FatalErrorsWriteNoBinaryFile) {
  EXPECT_EXIT(Run("01 0000:05 0005\r\n01 8000:01 0001\r\n"), testing::ExitedWithCode(1),
              "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "prog.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "PROG.BIN"));
  EXPECT_EXIT(Run("01 0000:05 0005\r\n02 0001:01"), testing::ExitedWithCode(1), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "prog.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "PROG.BIN"));
}

}  // namespace
}  // namespace converter
