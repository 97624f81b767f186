#include "loader/driver.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "testing/console_doubles.h"
#include "testing/memory_file_system.h"
#include "testing/port_double.h"
#include "testing/program_stops.h"
#include "testing/scripted_keys.h"
#include "testing/scripted_watch.h"

namespace loader {
namespace {

using testing_support::ScriptedKeys;
using testing_support::ScriptedWatch;

class TestEnvironment : public Environment {
 public:
  TestEnvironment(std::string typed, std::string keys)
      : lines_(std::move(typed)), keys_(std::move(keys)) {}
  void SetUpKeyboard(Devices& devices, const Options&) override {
    devices.input = &lines_;
    devices.keys = &keys_;
  }
  bool StartWatch(Devices& devices, const Options&, std::string&) override {
    devices.watch = watch;
    return true;
  }
  bool CheckPort(const Devices&, const Options&, std::string& error) override {
    error = refusal;
    return refusal.empty();
  }
  bool OpenPort(Devices& devices, const Options&, std::string& error) override {
    ++port_openings;
    if (!port_error.empty()) {
      error = port_error;
      return false;
    }
    devices.port = &port;
    return true;
  }

  testing_support::RecordingPort port;
  ChangeWatch* watch = nullptr;  // given to -WATCH
  std::string refusal;
  std::string port_error;
  int port_openings = 0;

 private:
  testing_support::ScriptedLineSource lines_;
  ScriptedKeys keys_;
};

// Runs the loader over files that hold prog.hex.
class RunSimloadTest : public testing::Test {
 protected:
  int Run(const std::vector<std::string>& words, const std::string& hex, TestEnvironment& env) {
    files_.WriteFile("prog.hex", hex);
    console_.Clear();
    ld_ = std::make_unique<Loader>();
    ld_->devices.console = &console_;
    ld_->devices.files = &files_;
    ld_->devices.clock = &clock_;
    return RunSimload(*ld_, words, env);
  }
  common::ProgramStop StopOfRun(const std::vector<std::string>& words, const std::string& hex,
                                TestEnvironment& env) {
    return testing_support::StopOf([&] { Run(words, hex, env); });
  }

  testing_support::MemoryFileSystem files_;
  testing_support::StringConsole console_;
  // It is noon for the watch's lines.
  testing_support::VirtualClock clock_ = [] {
    testing_support::VirtualClock noon;
    noon.time_of_day = std::chrono::hours(12);
    return noon;
  }();
  std::unique_ptr<Loader> ld_;
};

constexpr const char* kThreeBytes =
    "DATA 02\nCONTROL 05\nCONTROL 04\n"
    "DATA 00\nCONTROL 05\nCONTROL 04\n"
    "DATA 30\nCONTROL 05\nCONTROL 04\n";
constexpr const char* kReset = "CONTROL 00\nDELAY 100\nCONTROL 04\n";

TEST_F(RunSimloadTest, LoadsSendsAndObeysTheCommandKeys) {
  TestEnvironment env("", "xlR\x1bL");
  EXPECT_EQ(Run({"prog.hex"}, "03 0000:02 00 30 0032\r\n", env), 0);
  EXPECT_EQ(console_.Text(),
            "\n"
            "OFFSET=0000H FILE=PROG.HEX\n"
            "WAIT=20 PORT: 0278H (LPT2) INTEL:FALSE\n"
            "reading HEX data from file:PROG.HEX\n"
            "<<03 0000:02 00 30 0032 >>EPROM @0000\n"
            "file PROG.HEX loaded.\n"
            "max address used is :0002H \n"
            "putting RAM data to EPROM-SIMULATOR ..(3 BYTES) written\n"
            "L=load ; R= Reset ; ESC=exit\n"
            "ENTER COMANND>>\n"
            "L=load ; R= Reset ; ESC=exit\n"
            "ENTER COMANND>>\n"
            "putting RAM data to EPROM-SIMULATOR ..(3 BYTES) written\n"
            "L=load ; R= Reset ; ESC=exit\n"
            "ENTER COMANND>>\n"
            "RESET\n"
            "L=load ; R= Reset ; ESC=exit\n"
            "ENTER COMANND>>\n");
  EXPECT_EQ(env.port.Log(), std::string(kThreeBytes) + kThreeBytes + kReset);
}

TEST_F(RunSimloadTest, TheEndOfTheKeysEndsTheLoopAsEscDoes) {
  TestEnvironment env("", "");
  EXPECT_EQ(Run({"-lpt1", "-intel", "-w64", "-o100", "prog.hex"}, ":03010000020030CA\r\n", env), 0);
  EXPECT_EQ(console_.Text(),
            "\n"
            "OFFSET=0100H FILE=PROG.HEX\n"
            "WAIT=100 PORT: 0378H (LPT1) INTEL:TRUE\n"
            "reading HEX data from file:PROG.HEX\n"
            "<<:03010000020030CA >>EPROM @0000\n"
            "file PROG.HEX loaded.\n"
            "max address used is :0002H \n"
            "putting RAM data to EPROM-SIMULATOR ..(3 BYTES) written\n"
            "L=load ; R= Reset ; ESC=exit\n"
            "ENTER COMANND>>\n");
  EXPECT_EQ(env.port.Log(), kThreeBytes);
}

TEST_F(RunSimloadTest, AChecksumErrorWaitsForOneLineAndGoesOn) {
  TestEnvironment env("\n", "\x1b");
  EXPECT_EQ(Run({"prog.hex"}, "01 0000:02 0003\r\n01 0001:03 0003\r\n", env), 0);
  EXPECT_NE(console_.Text().find("<<01 0000:02 0003 >>EPROM @0000\n"
                                 "\n"
                                 "ERROR: chk_sum error\n"
                                 "enter RETURN\n"
                                 "<<01 0001:03 0003 >>EPROM @0001\n"),
            std::string::npos)
      << console_.Text();
  EXPECT_EQ(env.port.Log().substr(0, 16), "DATA 02\nCONTROL ");
}

TEST_F(RunSimloadTest, ASizeLimitWidensEveryTransfer) {
  TestEnvironment env("", "L\x1b");
  EXPECT_EQ(Run({"-S4", "prog.hex"}, "03 0000:02 00 30 0032\r\n", env), 0);
  EXPECT_NE(console_.Text().find("max address used is :0002H \n"
                                 "putting RAM data to EPROM-SIMULATOR ..(5 BYTES) written\n"),
            std::string::npos);
  const std::string five = std::string(kThreeBytes) +
                           "DATA FF\nCONTROL 05\nCONTROL 04\nDATA FF\nCONTROL 05\nCONTROL 04\n";
  EXPECT_EQ(env.port.Log(), five + five);
}

TEST_F(RunSimloadTest, DataAboveTheSizeLimitEndsTheRunBeforeAnythingIsSent) {
  TestEnvironment env("", "");
  EXPECT_EQ(StopOfRun({"-S1", "prog.hex"}, "03 0000:02 00 30 0032\r\n", env).ExitCode(), 1);
  EXPECT_TRUE(console_.Text().ends_with(
      "max address used is :0002H \n\nERROR: DATA FITS NOT INTO SIZE\nenter RETURN\n"))
      << console_.Text();
  EXPECT_EQ(env.port_openings, 0);
  // The same limit and data that fit it exactly.
  EXPECT_EQ(Run({"-S2", "prog.hex"}, "03 0000:02 00 30 0032\r\n", env), 0);
  EXPECT_EQ(env.port.Log(), kThreeBytes);
}

TEST_F(RunSimloadTest, APortThatCannotBeOpenedEndsTheRunWithItsReason) {
  TestEnvironment env("", "L");
  env.port_error = "cant open parallel port /dev/parport0: Permission denied";
  EXPECT_EQ(StopOfRun({"prog.hex"}, "03 0000:02 00 30 0032\r\n", env).ExitCode(), 1);
  EXPECT_NE(console_.Text().find("max address used is :0002H \n"
                                 "cant open parallel port /dev/parport0: Permission denied\n"),
            std::string::npos);
  EXPECT_EQ(console_.Text().find("putting"), std::string::npos);
}

// A port that must not be used (a trace onto a file it would destroy) is
// told before the hex file is read, so that nothing waits for records.
TEST_F(RunSimloadTest, ARefusedPortEndsTheRunBeforeTheHexFileIsRead) {
  TestEnvironment env("", "L");
  env.refusal = "cant write port trace to prog.hex: it is the hex file being loaded";
  EXPECT_EQ(
      StopOfRun({"-dev", "prog.hex", "prog.hex"}, "03 0000:02 00 30 0032\r\n", env).ExitCode(), 1);
  EXPECT_EQ(console_.Text(),
            "\n"
            "OFFSET=0000H FILE=PROG.HEX\n"
            "WAIT=20 PORT: 0278H (LPT2) INTEL:FALSE\n"
            "cant write port trace to prog.hex: it is the hex file being loaded\n");
  EXPECT_EQ(env.port_openings, 0);
}

TEST_F(RunSimloadTest, AMissingHexFileEndsTheRunAtOnce) {
  TestEnvironment env("", "");
  EXPECT_EQ(StopOfRun({"none.hex"}, "", env).ExitCode(), 1);
  EXPECT_EQ(console_.Text(),
            "\n"
            "OFFSET=0000H FILE=NONE.HEX\n"
            "WAIT=20 PORT: 0278H (LPT2) INTEL:FALSE\n"
            "reading HEX data from file:NONE.HEX\n"
            "cant open file :NONE.HEX\n");
  EXPECT_EQ(env.port_openings, 0);
}

// Without a file name the records come from the standard input.
TEST_F(RunSimloadTest, RecordsFromTheStandardInput) {
  TestEnvironment env("", "");
  files_.standard_input = "01 0000:A5 00A5\n";
  EXPECT_EQ(Run({"-lpt1"}, "", env), 0);
  EXPECT_NE(console_.Text().find("OFFSET=0000H FILE=\n"
                                 "WAIT=20 PORT: 0378H (LPT1) INTEL:FALSE\n"
                                 "reading HEX data from file:\n"
                                 "<<01 0000:A5 00A5 >>EPROM @0000\n"
                                 "file  loaded.\n"),
            std::string::npos)
      << console_.Text();
  EXPECT_EQ(env.port.Log(), "DATA A5\nCONTROL 05\nCONTROL 04\n");
}

// -WATCH: two new builds, each sent and followed by a reset, then one with a
// broken record, which sends nothing and leaves the last good image, which
// "L" sends again; then one that is gone, and the folder itself.
TEST_F(RunSimloadTest, EachNewBuildIsSentAndResetAndABrokenOneLeavesTheLastGood) {
  TestEnvironment env("", "L");
  ScriptedWatch watch(
      files_, "prog.hex",
      {{.wake = Wake::kNewBuild, .hex = "01 0000:11 0011\r\n"},
       {.wake = Wake::kNewBuild, .hex = "02 0000:22 33 0055\r\n"},
       {.wake = Wake::kNewBuild, .hex = "02 0000:44 55 0099\r\n01 0002 66 0066\r\n"},
       {.wake = Wake::kNewBuild, .hex = "02 0000:44 55 0098\r\n"},
       {.wake = Wake::kNewBuild, .hex = "01 0000:44 0044\r\n01 9000:55 0055\r\n"},
       {.wake = Wake::kKey, .hex = ""}});
  env.watch = &watch;
  EXPECT_EQ(Run({"-watch", "prog.hex"}, "01 0000:AA 00AA\r\n", env), 0);
  const std::string prompt = "L=load ; R= Reset ; ESC=exit\nENTER COMANND>>";
  EXPECT_TRUE(console_.Text().ends_with(
      "putting RAM data to EPROM-SIMULATOR ..(1 BYTES) written\n"
      "watching PROG.HEX for new builds\n" +
      prompt + "\n12:00:00 PROG.HEX: new build sent (1 BYTES), target reset\n" + prompt +
      "\n12:00:00 PROG.HEX: new build sent (2 BYTES), target reset\n" + prompt +
      "\n12:00:00 ERROR: PROG.HEX: input format in line 2; nothing sent, the last good image "
      "stays\n" +
      prompt +
      "\n12:00:00 ERROR: PROG.HEX: chk_sum error in line 1; nothing sent, the last good image "
      "stays\n" +
      prompt +
      "\n12:00:00 ERROR: PROG.HEX: address=9000 mut be less than=7FFF address overflow in line "
      "2; nothing sent, the last good image stays\n" +
      prompt + "\nputting RAM data to EPROM-SIMULATOR ..(2 BYTES) written\n" + prompt + "\n"))
      << console_.Text();
  auto byte = [](const char* data) {
    return std::string("DATA ") + data + "\nCONTROL 05\nCONTROL 04\n";
  };
  EXPECT_EQ(env.port.Log(), byte("AA") + byte("11") + kReset + byte("22") + byte("33") + kReset +
                                byte("22") + byte("33"));
}

// The watch ends when the folder of the hex file goes away; the keys work on.
TEST_F(RunSimloadTest, AWatchWhoseFolderWentAwayEnds) {
  TestEnvironment env("", "R");
  ScriptedWatch watch(files_, "prog.hex", {{.wake = Wake::kWatchEnded, .hex = ""}});
  env.watch = &watch;
  EXPECT_EQ(Run({"-watch", "prog.hex"}, "01 0000:AA 00AA\r\n", env), 0);
  EXPECT_TRUE(console_.Text().ends_with(
      "ENTER COMANND>>\n12:00:00 ERROR: the folder of PROG.HEX went away; -WATCH ends\n"
      "L=load ; R= Reset ; ESC=exit\nENTER COMANND>>\nRESET\n"
      "L=load ; R= Reset ; ESC=exit\nENTER COMANND>>\n"))
      << console_.Text();
}

// A hex file that cannot be read is the input/output error stop, with the
// records read before it on the console and nothing sent.
TEST_F(RunSimloadTest, AReadErrorIsTheInputOutputErrorStop) {
  TestEnvironment env("", "");
  files_.FailReads("prog.hex", EIO, 23);
  common::ProgramStop stop =
      StopOfRun({"prog.hex"}, "03 0000:02 00 30 0032\r\n03 0003:02 00 30 0032\r\n", env);
  EXPECT_EQ(stop.ExitCode(), EIO);
  EXPECT_EQ(stop.Message(), "\nI/O error: prog.hex: Input/output error");
  EXPECT_TRUE(console_.Text().ends_with("<<03 0000:02 00 30 0032 >>EPROM @0000\n"))
      << console_.Text();
  EXPECT_EQ(env.port_openings, 0);
}

}  // namespace
}  // namespace loader
