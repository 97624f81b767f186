// The loader against the fake EPROM emulator, over a pseudo-terminal and the
// real serial port: whole runs, and the protocol's steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "loader/driver.h"
#include "loader/emulator.h"
#include "testing/console_doubles.h"
#include "testing/fake_emulator.h"
#include "testing/memory_file_system.h"
#include "testing/program_stops.h"
#include "testing/scripted_keys.h"
#include "testing/scripted_watch.h"
#include "testing/test_dir.h"

namespace loader {
namespace {

using std::chrono::milliseconds;
using testing_support::EmulatorBehaviour;
using testing_support::EmulatorFault;
using testing_support::FakeEmulator;
using testing_support::ScriptedWatch;

// Quick to greet, so that the tests do not wait the device's 2 s.
EmulatorBehaviour Quick(EmulatorBehaviour behaviour = {}) {
  // Only the delay is replaced, so a behaviour passed in keeps its other settings. 50 ms lies well
  // inside every banner limit used here: the default 3000 ms and the 300 ms of the slow-emulator
  // test.
  behaviour.banner_delay = milliseconds(50);
  return behaviour;
}

// The keys and the emulator's port, opened as the real surroundings open it.
class EmulatorEnvironment : public Environment {
 public:
  explicit EmulatorEnvironment(std::string keys, EmulatorTimes times = {})
      : keys_(std::move(keys)), times_(times) {}
  // Not owned. StartWatch copies the pointer into the devices during the run, so a test must set
  // it before calling Run.
  ChangeWatch* watch = nullptr;  // given to -WATCH
  void SetUpKeyboard(Devices& devices, const Options&) override {
    devices.input = &lines_;
    devices.keys = &keys_;
  }
  bool StartWatch(Devices& devices, const Options&, std::string&) override {
    devices.watch = watch;
    return true;
  }
  bool CheckPort(const Devices&, const Options&, std::string&) override { return true; }
  // A DeviceError becomes the error text and false, as in SystemEnvironment. The EpromEmulator is
  // built only once the port is open and gets the times given to the constructor, which is how a
  // test shortens the protocol's waits.
  bool OpenPort(Devices& devices, const Options& options, std::string& error) override {
    try {
      serial_.Open(options.EmulatorPath, kEmulatorBaud);
    } catch (const platform::DeviceError& failure) {
      error = failure.what();
      return false;
    }
    emulator_.emplace(serial_, *devices.clock, times_);
    devices.emulator = &*emulator_;
    return true;
  }

 private:
  testing_support::ScriptedLineSource lines_{""};
  testing_support::ScriptedKeys keys_;
  EmulatorTimes times_;
  // Declared before emulator_, which holds a reference to it: members are destroyed in reverse
  // order, so the port outlives its user.
  platform::SerialPort serial_;
  std::optional<EpromEmulator> emulator_;
};

// Three pieces with gaps between them, the last ending in the middle of a
// block: 0000-0002, 1000-1001, 10FF.
constexpr const char* kGaps =
    "03 0000:02 00 30 0032\r\n"
    "02 1000:12 34 0046\r\n"
    "01 10FF:A5 00A5\r\n";
// Sending goes by whole blocks of 128 bytes. 10FF is 4351, which lies in block 33 (4224 to 4351),
// so 34 blocks or 4352 bytes are sent, the gaps included.
constexpr std::size_t kGapsSent = 0x1100;  // up to the end of 10FF's block

// Holds what a run leaves behind, the console text and the Loader with its image, so that a test
// can compare them with what the fake emulator recorded.
class EmulatorRun : public testing::Test {
 protected:
  // Each call starts with a cleared console and a new Loader, so a test may call it in a loop and
  // see just the latest run. The Loader stays in ld_ afterwards because Image() reads from it. The
  // port's name is known only once the fake exists, which is why -EMU= is added here and not by
  // the tests.
  int Run(std::vector<std::string> words, const std::string& hex, EmulatorEnvironment& env,
          const FakeEmulator& fake, bool terminal = false) {
    files_.WriteFile("prog.hex", hex);
    console_.Clear();
    ld_ = std::make_unique<Loader>();
    ld_->devices.console = &console_;
    ld_->devices.console_is_terminal = terminal;
    ld_->devices.files = &files_;
    words.push_back("-EMU=" + fake.Port());
    words.push_back("prog.hex");
    return RunSimload(*ld_, words, env);
  }
  // For runs that end in a ProgramStop instead of returning an exit code. The lambda runs within
  // this call, so capturing by reference and moving the words out is sound.
  common::ProgramStop StopOfRun(std::vector<std::string> words, const std::string& hex,
                                EmulatorEnvironment& env, const FakeEmulator& fake) {
    return testing_support::StopOf([&] { Run(std::move(words), hex, env, fake); });
  }
  // The image as loaded, for the SRAM to be compared with.
  const common::MemoryImage& Image() const { return ld_->data.Image; }
  // The events from the first command on, without the opening and closing.
  static std::vector<std::string> Commands(const FakeEmulator& fake) {
    // Works on a copy. The order of the remaining events is kept, since the tests compare whole
    // sequences.
    std::vector<std::string> events = fake.Events();
    std::erase_if(events, [](const std::string& e) { return e == "open" || e == "close"; });
    return events;
  }
  // The events of one complete transfer, in the order the protocol needs: the target is stopped
  // before the first frame and started after the last. Each frame gives two events, its command
  // and then "frame" with start and count; {"0 128"} yields :EMUOFF, :iniSPI0, :DIR, "frame 0
  // 128", :ini256, :EMUON. The chip is fixed at :ini256, so a run with another -ROM= must spell
  // out its own list.
  static std::vector<std::string> Transfer(const std::vector<std::string>& frames,
                                           const std::string& spi = ":iniSPI0",
                                           const std::string& frame = ":DIR") {
    std::vector<std::string> events = {":EMUOFF", spi};
    for (const std::string& f : frames) {
      events.push_back(frame);
      events.push_back("frame " + f);
    }
    events.push_back(":ini256");
    events.push_back(":EMUON");
    return events;
  }

  testing_support::MemoryFileSystem files_;
  testing_support::StringConsole console_;
  std::unique_ptr<Loader> ld_;
};

TEST_F(EmulatorRun, AnImageWithGapsLandsExactlyWhileTheTargetIsHeldInReset) {
  // Declared before the fake and so destroyed after it, because the fake's link lies in this
  // folder.
  testing_support::TestDir dir;
  // A name as udev gives one under /dev/serial/by-id.
  EmulatorBehaviour behaviour = Quick();
  behaviour.link = dir / "usb-1a86_USB_Serial-if00-port0";
  FakeEmulator fake(behaviour);
  ASSERT_TRUE(fake.Ok());
  EmulatorEnvironment env("");
  EXPECT_EQ(Run({}, kGaps, env, fake), 0);
  // The whole text is compared, so any change of wording, spacing or order in the loader's output
  // shows here. 4352 bytes in 34 blocks follow from the last address, 10FF, and not from the six
  // bytes in the file.
  EXPECT_EQ(console_.Text(),
            "\n"
            "OFFSET=0000H FILE=PROG.HEX\n"
            "EMULATOR: " +
                fake.Port() +
                " ROM=27256 SAVE:FALSE INTEL:FALSE\n"
                "reading HEX data from file:PROG.HEX\n"
                "<<03 0000:02 00 30 0032 >>EPROM @0000\n"
                "<<02 1000:12 34 0046 >>EPROM @1000\n"
                "<<01 10FF:A5 00A5 >>EPROM @10FF\n"
                "file PROG.HEX loaded.\n"
                "max address used is :10FFH \n"
                "opening EPROM emulator on " +
                fake.Port() +
                " .. ready\n"
                "EPROM emulator: HW: v2.1, FW: 2.0 (test double), SPI: 0, Auto: 0, Last EPROM: "
                "27512\n"
                "putting RAM data to EPROM-EMULATOR ..(4352 BYTES, 34 BLOCKS) written\n"
                "27256 EMULATED, TARGET RUNNING\n"
                "L=load ; R= Reset ; ESC=exit\n"
                "ENTER COMANND>>\n");
  // Nothing was sent before the banner, which was not taken for an answer.
  EXPECT_EQ(Commands(fake), Transfer({"0 2048", "2048 2048", "4096 256"}));
  // The 4352 bytes went out as two full frames of 2048 and a rest of 256 from 4096 on. The loop
  // compares every one of them with the loader's image, so the filler in the gaps counts as well
  // as the records.
  auto sram = fake.Sram();
  for (std::size_t a = 0; a < kGapsSent; ++a) {
    ASSERT_EQ(sram[a], Image().Bytes[a]) << "at " << a;
  }
  // 0003 is the first address of the first gap and must hold the image's filler. 10FF is the last
  // byte sent, and the one after it must still have the fill that the fake began with.
  EXPECT_EQ(sram[0x0003], 0xFF);
  EXPECT_EQ(sram[0x10FF], 0xA5);
  EXPECT_EQ(sram[kGapsSent], testing_support::kEmulatorSramFill) << "beyond the last block";
  // Each frame must arrive between :EMUOFF and :EMUON, or the target would run from a half-written
  // image. After the run the reset is released, and it was applied just once.
  for (const testing_support::EmulatorFrame& f : fake.Frames()) {
    EXPECT_TRUE(f.target_in_reset) << f.start;
  }
  EXPECT_FALSE(fake.TargetInReset());
  EXPECT_EQ(fake.Resets(), 1);
}

TEST_F(EmulatorRun, SaveSendsFramesOfAtMost512BytesThatAlsoGoIntoTheEeprom) {
  FakeEmulator fake(Quick());
  ASSERT_TRUE(fake.Ok());
  EmulatorEnvironment env("");
  EXPECT_EQ(Run({"-SAVE"}, kGaps, env, fake), 0);
  std::vector<std::string> frames;
  // 4352 bytes give eight frames of 512 and a last one of 256 from 4096 on. The template argument
  // of std::min is needed because 512 is an int and the rest is a size_t.
  for (std::size_t start = 0; start < kGapsSent; start += 512) {
    frames.push_back(std::to_string(start) + " " +
                     std::to_string(std::min<std::size_t>(512, kGapsSent - start)));
  }
  EXPECT_EQ(Commands(fake), Transfer(frames, ":iniSPI1", ":SBN"));
  auto sram = fake.Sram();
  EXPECT_TRUE(std::equal(sram.begin(), sram.begin() + kGapsSent, Image().Bytes.begin()));
}

TEST_F(EmulatorRun, TheKeysSendAgainAndResetTheTarget) {
  FakeEmulator fake(Quick());
  ASSERT_TRUE(fake.Ok());
  // L repeats the whole transfer from the image in memory, without reading the hex file again, as
  // the console text below shows. R sends no frame and no :iniSPI command: it stops the emulation,
  // sets the chip and starts it again.
  EmulatorEnvironment env("LR");
  EXPECT_EQ(Run({"-ROM=27512"}, "01 0000:A5 00A5\r\n", env, fake), 0);
  // One byte at 0000 still fills a block, hence "frame 0 128". Written out because Transfer() ends
  // with :ini256 and this run uses a 27512.
  std::vector<std::string> once = {":EMUOFF",     ":iniSPI0", ":DIR",
                                   "frame 0 128", ":ini512",  ":EMUON"};
  std::vector<std::string> expected = once;
  expected.insert(expected.end(), once.begin(), once.end());
  expected.insert(expected.end(), {":EMUOFF", ":ini512", ":EMUON"});
  EXPECT_EQ(Commands(fake), expected);
  // One reset for the first transfer, one for L and one for R.
  EXPECT_EQ(fake.Resets(), 3);
  EXPECT_FALSE(fake.TargetInReset());
  EXPECT_EQ(fake.Chip(), "27512");
  EXPECT_TRUE(console_.Text().ends_with(
      "ENTER COMANND>>\n"
      "putting RAM data to EPROM-EMULATOR ..(128 BYTES, 1 BLOCKS) written\n"
      "27512 EMULATED, TARGET RUNNING\n"
      "L=load ; R= Reset ; ESC=exit\n"
      "ENTER COMANND>>\n"
      "RESET\n"
      "L=load ; R= Reset ; ESC=exit\n"
      "ENTER COMANND>>\n"))
      << console_.Text();
}

// -WATCH: each new build is a whole transfer, whose :EMUOFF ... :EMUON is
// the reset; a broken one sends nothing and the emulator keeps the last
// good image.
TEST_F(EmulatorRun, EachNewBuildIsATransferAndABrokenOneSendsNothing) {
  FakeEmulator fake(Quick());
  ASSERT_TRUE(fake.Ok());
  EmulatorEnvironment env("");
  // The second build's only byte is at 0100, in the block from 256 to 383, so 384 bytes are sent.
  // The third has a good first line, but its second lacks the colon; the error must keep even the
  // good line from being sent.
  ScriptedWatch watch(files_, "prog.hex",
                      {{.wake = Wake::kNewBuild, .hex = "01 0000:11 0011\r\n"},
                       {.wake = Wake::kNewBuild, .hex = "01 0100:22 0022\r\n"},
                       {.wake = Wake::kNewBuild, .hex = "01 0000:33 0033\r\n01 0001 44\r\n"}});
  env.watch = &watch;
  EXPECT_EQ(Run({"-WATCH"}, "01 0000:AA 00AA\r\n", env, fake), 0);
  std::vector<std::string> expected = Transfer({"0 128"});
  // The transfers of the two good builds, after the one at the start. The broken build adds no
  // events, so there are three resets and not four.
  for (const char* frames : {"0 128", "0 384"}) {
    std::vector<std::string> again = Transfer({frames});
    expected.insert(expected.end(), again.begin(), again.end());
  }
  EXPECT_EQ(Commands(fake), expected);
  EXPECT_EQ(fake.Resets(), 3);
  // The first build put 11 at 0000. Finding FF there shows that each build is read into a fresh
  // image and not laid over the one before.
  auto sram = fake.Sram();
  EXPECT_EQ(sram[0x0000], 0xFF) << "the second build has no byte there";
  EXPECT_EQ(sram[0x0100], 0x22);
  EXPECT_NE(console_.Text().find(": new build sent (384 BYTES), target reset\n"), std::string::npos)
      << console_.Text();
  EXPECT_NE(console_.Text().find(" ERROR: PROG.HEX: input format in line 2; nothing sent"),
            std::string::npos)
      << console_.Text();
}

// On a terminal the transfer's line tells how far it has got, after each
// frame, and the figure gives way to " written".
TEST_F(EmulatorRun, ATerminalSeesHowFarTheTransferHasGot) {
  FakeEmulator fake(Quick());
  ASSERT_TRUE(fake.Ok());
  EmulatorEnvironment env("");
  EXPECT_EQ(Run({}, kGaps, env, fake, true), 0);
  // Progress after each frame, rounded down: 2048 of 4352 is 47%, 4096 is 94%. Each figure is five
  // characters wide and is followed by five backspaces, so the next one, or " written", lands on
  // top of it.
  EXPECT_NE(console_.Text().find("(4352 BYTES, 34 BLOCKS)   0%\b\b\b\b\b  47%\b\b\b\b\b  94%"
                                 "\b\b\b\b\b 100%\b\b\b\b\b written\n"),
            std::string::npos)
      << console_.Text();
}

// The emulator's own table of chip commands is the oracle.
TEST(EpromEmulator, EachChipSetsItsBusUp) {
  FakeEmulator fake(Quick());
  ASSERT_TRUE(fake.Ok());
  platform::SerialPort port;
  port.Open(fake.Port(), kEmulatorBaud);
  EpromEmulator emulator(port, platform::SystemClock());
  // Must come first: the emulator reads nothing before its banner, so a command sent earlier would
  // be lost.
  EXPECT_TRUE(emulator.AwaitBanner());
  for (const Chip& chip : kChips) {
    emulator.StartEmulation(chip);
    EXPECT_EQ(fake.Chip(), std::to_string(chip.type));
  }
}

// The first transfer fails in the emulator's answers or its port: the
// message names the command and what came, the exit code is 1 and no
// transfer is "written".
TEST_F(EmulatorRun, EachFaultGivesItsMessage) {
  // One fault per row: make() sets it on a fresh behaviour, and keys are those pressed after the
  // first transfer. Each message must contain one "@", since the loop replaces the first one it
  // finds.
  struct Case {
    const char* what;
    void (*make)(EmulatorBehaviour&);
    std::string keys;
    std::string message;  // "@" stands for the port
    int written;          // transfers that were done before it
  } cases[] = {
      {"silent after :DIR",
       [](EmulatorBehaviour& b) {
         b.faulty_command = ":DIR";
         b.fault = EmulatorFault::kSilent;
       },
       "", "EPROM emulator on @ did not answer :DIR (got '')", 0},
      {"a wrong answer to :EMUON",
       [](EmulatorBehaviour& b) {
         b.faulty_command = ":EMUON";
         b.fault = EmulatorFault::kWrong;
       },
       "", "EPROM emulator on @ did not answer :EMUON (got '-> what?')", 0},
      {"a wrong answer after a frame's bytes",
       [](EmulatorBehaviour& b) {
         // The fault strikes the answer after the frame's bytes, yet the message names :DIR, the
         // command that the frame belongs to.
         b.faulty_command = "frame";
         b.fault = EmulatorFault::kWrong;
       },
       "", "EPROM emulator on @ did not answer :DIR (got '-> what?')", 0},
      {"a firmware older than 2.0", [](EmulatorBehaviour& b) { b.old_firmware = true; }, "",
       "EPROM emulator on @ did not answer :EMUOFF (got '-> Emulation stopped'): no EPROM "
       "emulator there, or one whose firmware is older than 2.0",
       0},
      {"unplugged in the middle of a frame",
       [](EmulatorBehaviour& b) { b.vanish_after_bytes = 3000; }, "",
       "EPROM emulator on @ was disconnected", 0},
      {"unplugged at :iniSPI0",
       [](EmulatorBehaviour& b) {
         b.faulty_command = ":iniSPI0";
         b.fault = EmulatorFault::kVanish;
       },
       "", "EPROM emulator on @ was disconnected", 0},
      {"silent at the reset's :EMUOFF",
       [](EmulatorBehaviour& b) {
         b.faulty_command = ":EMUOFF";
         b.fault = EmulatorFault::kSilent;
         // Lets the transfer's own :EMUOFF through and fails the next one, which the R key sends.
         // That is why this row alone expects one finished transfer.
         b.fault_after = 1;
       },
       "R", "EPROM emulator on @ did not answer :EMUOFF (got '')", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatorBehaviour behaviour = Quick();
    c.make(behaviour);
    FakeEmulator fake(behaviour);
    ASSERT_TRUE(fake.Ok());
    EmulatorEnvironment env(c.keys);
    EXPECT_EQ(StopOfRun({}, kGaps, env, fake).ExitCode(), 1);
    std::string message = c.message;
    // The port's name is known only now, after the fake has been made.
    message.replace(message.find('@'), 1, fake.Port());
    EXPECT_TRUE(console_.Text().ends_with("\nERROR: " + message + "\nenter RETURN\n"))
        << console_.Text();
    std::size_t written = 0;
    // Counts the occurrences of "written". Stepping on by one after each hit keeps find() from
    // returning the same place for ever.
    for (std::size_t at = 0; (at = console_.Text().find("written", at)) != std::string::npos;
         ++at) {
      ++written;
    }
    EXPECT_EQ(written, static_cast<std::size_t>(c.written)) << console_.Text();
  }
}

// A slow emulator, one still loading its saved image, and one that never
// greets: the image lands all the same.
TEST_F(EmulatorRun, ASlowBusyOrSilentEmulatorStillGetsTheImage) {
  struct Case {
    const char* what;
    void (*make)(EmulatorBehaviour&);
    const char* opening;  // how the opening ends on the console
    int stops;            // :EMUOFF commands sent
  } cases[] = {
      {"answers 250 ms late", [](EmulatorBehaviour& b) { b.reply_delay = milliseconds(250); },
       " .. ready\n", 1},
      {"loading its saved image", [](EmulatorBehaviour& b) { b.loading_dots = 8; }, " .. ready\n",
       2},
      {"no banner", [](EmulatorBehaviour& b) { b.banner = false; }, " .. ready (no banner came)\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmulatorBehaviour behaviour = Quick();
    c.make(behaviour);
    FakeEmulator fake(behaviour);
    ASSERT_TRUE(fake.Ok());
    EmulatorTimes times;
    // Shortens the wait in the row where no banner comes from 3 s to 300 ms, and still leaves time
    // for the 50 ms banner of the others.
    times.banner = milliseconds(300);
    EmulatorEnvironment env("", times);
    EXPECT_EQ(Run({}, kGaps, env, fake), 0);
    EXPECT_NE(console_.Text().find(fake.Port() + c.opening), std::string::npos) << console_.Text();
    std::vector<std::string> events = fake.Events();
    // An emulator that answers with dots is still loading its image and must be stopped again
    // afterwards, so that row expects two :EMUOFF commands and the others one.
    EXPECT_EQ(std::count(events.begin(), events.end(), ":EMUOFF"), c.stops);
    auto sram = fake.Sram();
    EXPECT_TRUE(std::equal(sram.begin(), sram.begin() + kGapsSent, Image().Bytes.begin()));
    EXPECT_FALSE(fake.TargetInReset());
  }
}

TEST(WireTime, TenBitsAByteAt115200BaudRoundedUp) {
  // A byte takes 10 bits, about 0.087 ms, and rounds up to 1 ms. 512 bytes take 44.4 ms and give
  // 45; 2048 take 177.8 ms and give 178.
  EXPECT_EQ(WireTime(0), milliseconds(0));
  EXPECT_EQ(WireTime(1), milliseconds(1));
  EXPECT_EQ(WireTime(512), milliseconds(45));
  EXPECT_EQ(WireTime(2048), milliseconds(178));
}

}  // namespace
}  // namespace loader
