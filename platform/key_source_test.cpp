#include "platform/key_source.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/port_double.h"

namespace platform {
namespace {

using testing_support::FakeSerialDevice;
using testing_support::VirtualClock;

// Keys typed on a device whose time passes only while something waits on
// it: the wait for a lone ESC is seen on that clock, not on the machine's.
class KeySourceTest : public ::testing::Test {
 protected:
  int Opened() { return device_.Open(device_.path.c_str(), 0); }

  VirtualClock clock_;
  FakeSerialDevice device_{clock_};
};

TEST_F(KeySourceTest, ALoneEscIsEscOnceItsWaitIsOver) {
  KeySource keys(Opened(), device_);
  device_.incoming = "a\033";
  std::string got;
  while (keys.DecodeByte(got)) {
  }
  EXPECT_EQ(got, "a");
  EXPECT_TRUE(keys.Pending());
  EXPECT_EQ(keys.DecodeWaitMs(), 50);
  keys.ExpireWhenDue(got);
  EXPECT_EQ(got, "a") << "not yet due";
  keys.Await(keys.DecodeWaitMs());
  EXPECT_EQ(clock_.Elapsed(), std::chrono::milliseconds(50)) << "the wait ends when it is due";
  EXPECT_EQ(keys.DecodeWaitMs(), 0);
  keys.ExpireWhenDue(got);
  EXPECT_EQ(got, "a\033");
  EXPECT_FALSE(keys.Pending());
  EXPECT_EQ(keys.DecodeWaitMs(), -1);
}

// The wait counts from the last byte: a sequence whose bytes come within it
// is one key.
TEST_F(KeySourceTest, BytesWithinTheWaitMakeOneKey) {
  KeySource keys(Opened(), device_);
  std::string got;
  device_.incoming = "\033";
  ASSERT_TRUE(keys.DecodeByte(got));
  clock_.Pass(std::chrono::milliseconds(40));
  device_.incoming = "[";
  ASSERT_TRUE(keys.DecodeByte(got));
  clock_.Pass(std::chrono::milliseconds(40));
  keys.ExpireWhenDue(got);
  EXPECT_EQ(keys.DecodeWaitMs(), 10);
  device_.incoming = "A";
  ASSERT_TRUE(keys.DecodeByte(got));
  EXPECT_EQ(got, std::string("\0\x48", 2)) << "Up";
  EXPECT_FALSE(keys.DecodeByte(got)) << "nothing more to read";
}

TEST_F(KeySourceTest, EveryRejectedCharacterCounts) {
  KeySource keys(Opened(), device_);
  device_.incoming = "\xe2\x82\xac\xc3\xa9\xe2\x82\xac";  // euro sign, e acute, euro sign
  std::string got;
  while (keys.DecodeByte(got)) {
  }
  EXPECT_EQ(got, "\x82");
  EXPECT_EQ(keys.TakeRejected(), 2);
  EXPECT_EQ(keys.TakeRejected(), 0);
  // As typed, for a line editor: nothing is rejected, nothing translated.
  EXPECT_EQ(keys.UseCharacters(KeyDecoder::Characters::kAsTyped),
            KeyDecoder::Characters::kCodePage437);
  device_.incoming = "\xe2\x82\xac";
  got.clear();
  while (keys.DecodeByte(got)) {
  }
  EXPECT_EQ(got, "\xe2\x82\xac");
  EXPECT_EQ(keys.TakeRejected(), 0);
}

TEST_F(KeySourceTest, TheEndOfTheInputDeliversWhatIsHeldBack) {
  KeySource none(-1, device_);
  EXPECT_TRUE(none.Ended());
  EXPECT_EQ(none.ReadByte(false), KeySource::kEnd);

  KeySource keys(Opened(), device_);
  device_.incoming = "\033";
  std::string got;
  ASSERT_TRUE(keys.DecodeByte(got));
  EXPECT_EQ(keys.ReadByte(false), KeySource::kNothing);
  device_.hung_up = true;  // nobody is left to type
  EXPECT_FALSE(keys.DecodeByte(got));
  EXPECT_TRUE(keys.Ended());
  keys.ExpireWhenDue(got);
  EXPECT_EQ(got, "\033") << "at once, without the wait";
  EXPECT_EQ(clock_.Elapsed(), std::chrono::milliseconds(0));
}

}  // namespace
}  // namespace platform
