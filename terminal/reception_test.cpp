#include "terminal/reception.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "terminal/session_log.h"
#include "testing/fake_devices.h"
#include "testing/memory_file_system.h"

namespace terminal {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;
using testing_support::FakeDevices;

class ReceptionTest : public ::testing::Test {
 protected:
  ReceptionTest() {
    p_.devices = d_.All();
    d_.clock.time_of_day = hours(12) + minutes(34) + seconds(56) + milliseconds(789);
  }
  // The board sends `bytes`, which one read takes.
  void Receive(const std::string& bytes) {
    d_.line.incoming += bytes;
    ShowReceived(p_);
  }
  // The session log in memory.
  void Log() {
    log_.Open(files_, "S.LOG");
    p_.devices.log = &log_;
  }
  std::string Logged() { return files_.ReadFile("S.LOG"); }

  FakeDevices d_;
  Peltix p_;
  testing_support::MemoryFileSystem files_;
  SessionLog log_;
};

// The stamp before a line that the board sends at `time_of_day`.
std::string TimeStamp(milliseconds time_of_day) {
  FakeDevices d;
  Peltix p;
  p.devices = d.All();
  p.options.Timestamps = true;
  d.clock.time_of_day = time_of_day;
  d.line.incoming = "x";
  ShowReceived(p);
  std::string shown = d.screen.Text();
  if (shown.ends_with('x')) shown.pop_back();
  return shown;
}

TEST(TimeStampTest, TheTimeOfDayToTheMillisecond) {
  EXPECT_EQ(TimeStamp(milliseconds(0)), "00:00:00.000 ");
  EXPECT_EQ(TimeStamp(hours(12) + minutes(34) + seconds(56) + milliseconds(789)), "12:34:56.789 ");
  EXPECT_EQ(TimeStamp(hours(23) + minutes(59) + seconds(59) + milliseconds(999)), "23:59:59.999 ");
}

// One read is shown in one write to the screen and one to the log, in
// every view.
TEST_F(ReceptionTest, OneReadIsOneWrite) {
  Log();
  Receive(std::string("READY\r\n\a\0\xff", 10));
  EXPECT_EQ(d_.screen.Text(), std::string("READY\r\n<BEL>\0\xff", 14));
  EXPECT_EQ(d_.screen.writes, 1);
  EXPECT_EQ(Logged(), std::string("READY\r\n\a\0\xff", 10));
  ShowReceived(p_);
  EXPECT_EQ(d_.screen.writes, 1) << "nothing waiting, nothing written";
  p_.options.Timestamps = true;
  p_.options.Map = LineEnds::kLfAsCrLf;
  Receive("one\ntwo\nthree\n");
  EXPECT_EQ(d_.screen.writes, 2);
  p_.options.HexView = true;
  Receive("one\ntwo\nthree\n");
  EXPECT_EQ(d_.screen.writes, 3);
}

TEST_F(ReceptionTest, LineEndsAsReceivedOrMapped) {
  struct Case {
    LineEnds map;
    std::string shown;
  } cases[] = {
      {.map = LineEnds::kAsReceived, .shown = "a\nb\rc\r\n"},
      {.map = LineEnds::kLfAsCrLf, .shown = "a\r\nb\rc\r\r\n"},
      {.map = LineEnds::kCrAsCrLf, .shown = "a\nb\r\nc\r\n\n"},
  };
  for (const Case& c : cases) {
    FakeDevices d;
    Peltix p;
    p.devices = d.All();
    p.options.Map = c.map;
    d.line.incoming = "a\nb\rc\r\n";
    ShowReceived(p);
    EXPECT_EQ(d.screen.Text(), c.shown) << static_cast<int>(c.map);
  }
}

// The time of day before each line as it begins, on the screen and in the
// log; a line that goes on in the next read gets no second one.
TEST_F(ReceptionTest, TimestampsAtTheStartOfEachLine) {
  Log();
  p_.options.Timestamps = true;
  Receive("one\r\ntwo\r\nthr");
  d_.clock.Pass(milliseconds(1500));
  Receive("ee\r\nfour");
  const std::string first = "12:34:56.789 ";
  const std::string later = "12:34:58.289 ";
  const std::string expected =
      first + "one\r\n" + first + "two\r\n" + first + "three\r\n" + later + "four";
  EXPECT_EQ(d_.screen.Text(), expected);
  EXPECT_EQ(Logged(), expected);
}

// A board that ends its lines with CR alone: shown as CR LF, each line has
// its time, and the log, with the board's bytes as they came, has the times
// where the lines begin.
TEST_F(ReceptionTest, TimestampsWithCrShownAsCrLf) {
  Log();
  p_.options.Timestamps = true;
  p_.options.Map = LineEnds::kCrAsCrLf;
  Receive("ab\rcd\r");
  const std::string stamp = "12:34:56.789 ";
  EXPECT_EQ(d_.screen.Text(), stamp + "ab\r\n" + stamp + "cd\r\n");
  EXPECT_EQ(Logged(), stamp + "ab\r" + stamp + "cd\r");
}

// The hex view: two digits and a blank for each byte, 16 to a line, after
// the offset; with timestamps, the time before each line. The log keeps the
// bytes as they came.
TEST_F(ReceptionTest, HexView) {
  Log();
  p_.options.HexView = true;
  Receive(std::string("0123456789ABCDEF\r\n\0\xff", 20));
  Receive("z");
  EXPECT_EQ(d_.screen.Text(),
            "00000000  30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46 \n"
            "00000010  0D 0A 00 FF 7A ");
  EXPECT_EQ(Logged(), std::string("0123456789ABCDEF\r\n\0\xffz", 21));

  d_.screen.Clear();
  StartView(p_);
  p_.options.Timestamps = true;
  Receive(std::string(17, 'x'));
  EXPECT_EQ(d_.screen.Text(),
            "12:34:56.789 00000000  78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 \n"
            "12:34:56.789 00000010  78 ");
}

// Local echo: the keys sent are shown as the board's bytes are, neither
// logged nor in the hex view, and they stamp no line.
TEST_F(ReceptionTest, LocalEcho) {
  Log();
  EchoKey(p_, 'a');
  EXPECT_EQ(d_.screen.Text(), "") << "off";
  p_.options.LocalEcho = true;
  p_.options.Timestamps = true;
  p_.options.Map = LineEnds::kCrAsCrLf;
  for (char c : std::string("ab\r")) EchoKey(p_, static_cast<std::uint8_t>(c));
  EXPECT_EQ(d_.screen.Text(), "ab\r\n");
  p_.options.HexView = true;
  EchoKey(p_, 'c');
  EXPECT_EQ(d_.screen.Text(), "ab\r\n");
  EXPECT_EQ(Logged(), "");
}

// A message stands on lines of its own; the board's unended line is drawn
// again after it, as it was, at the column a bare LF left it at.
TEST_F(ReceptionTest, NoticeDrawsTheUnendedLineAgain) {
  d_.screen.terminal = true;
  Receive("ready\r\n> ab\bc");
  ShowNotice(p_, {"hex view off"});
  EXPECT_EQ(d_.screen.Text(), "ready\r\n> ab\bc\nhex view off\n> ab\bc");

  d_.screen.Clear();
  StartView(p_);
  Receive("12345\nxy");  // one line down, in the same column
  ShowNotice(p_, {"local echo on"});
  EXPECT_EQ(d_.screen.Text(), "12345\nxy\nlocal echo on\n     xy");

  d_.screen.Clear();
  Receive("\r\n");
  ShowNotice(p_, {"timestamps on"});
  EXPECT_EQ(d_.screen.Text(), "\r\ntimestamps on\n") << "nothing to draw again";

  d_.screen.Clear();
  d_.line.block_limit = 8192;
  Receive(std::string(5000, 'x'));
  ShowNotice(p_, {"DTR off"});
  EXPECT_TRUE(d_.screen.Text() == std::string(5000, 'x') + "\nDTR off\n")
      << "too long to draw again";
}

// -EXPECT: the text is found in what comes, across the ends of the reads,
// also in the answers the handshake takes; a near miss is no match.
TEST_F(ReceptionTest, TheTextToExpect) {
  p_.options.ExpectText = "LOADED";
  Receive("xxLOA");
  EXPECT_FALSE(p_.run.Expected);
  Receive("DxD");
  EXPECT_FALSE(p_.run.Expected);
  Receive("LOADE");
  TakeReply(p_, 'D');
  EXPECT_TRUE(p_.run.Expected);
}

// A wait for the board: a byte ends it, ESC ends it, else its time.
TEST_F(ReceptionTest, AWaitForTheBoardWatchesTheKeys) {
  auto deadline = d_.clock.Now() + milliseconds(300);
  EXPECT_EQ(AwaitByte(p_, deadline), Arrival::kTimeUp);
  EXPECT_EQ(d_.clock.Elapsed(), milliseconds(300));
  d_.keys.later = {"a", "\x1b"};
  EXPECT_EQ(AwaitByte(p_, d_.clock.Now() + milliseconds(300)), Arrival::kEsc);
  EXPECT_EQ(d_.keys.typed, "a\x1b") << "the keys stay";
  d_.line.incoming = "!";
  EXPECT_EQ(AwaitByte(p_, d_.clock.Now() + milliseconds(300)), Arrival::kByte);
}

}  // namespace
}  // namespace terminal
