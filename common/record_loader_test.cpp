#include "common/record_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/hex_text.h"
#include "testing/memory_file_system.h"

namespace common {
namespace {

// Hooks that write down what they were told.
class RecordingHooks final : public RecordHooks {
 public:
  explicit RecordingHooks(bool go_on) : go_on_(go_on) {}

  void Stored(std::string_view record, const RecordResult&) override {
    log += "<" + std::string(record) + ">";
  }
  void FormatError() override { log += " format;"; }
  void AddressOverflow(std::uint16_t address) override { log += " overflow " + HexWord(address); }
  bool ChecksumError() override {
    log += " checksum;";
    return go_on_;
  }

  std::string log;

 private:
  bool go_on_;
};

TEST(LoadRecords, EveryLineUpToTheErrorThatEndsTheReading) {
  struct Case {
    const char* name;
    const RecordFormat& format;
    std::string file;
    std::uint16_t offset;
    bool go_on;  // after a checksum error
    std::string log;
    RecordStatus status;
    std::size_t line;
    std::uint16_t highest;
    // clang-format off
  } cases[] = {
      {"a checksum error goes on", kPlainFormat,
       "03 0000:02 00 30 0032\r\n01 0010:AA 00AB\r\n01 0011:BB 00BB", 0, true,
       "<03 0000:02 00 30 0032 ><01 0010:AA 00AB > checksum;<01 0011:BB 00BB >",
       RecordStatus::kOk, 3, 0x11},
      {"or ends the reading", kPlainFormat,
       "03 0000:02 00 30 0032\r\n01 0010:AA 00AB\r\n01 0011:BB 00BB", 0, false,
       "<03 0000:02 00 30 0032 ><01 0010:AA 00AB > checksum;", RecordStatus::kChecksumError, 2,
       0x10},
      {"a broken record ends it", kPlainFormat, "01 0001:AA 00AA\r\n\r\n01 0002:BB 00BB", 0, true,
       "<01 0001:AA 00AA >< > format;", RecordStatus::kFormatError, 2, 0x01},
      {"the format and the offset chosen", kIntelFormat,
       ":01800000AAD5\r\n:01000000BB44\r\n:00000001FF\r\n", 0x8000, true,
       "<:01800000AAD5 ><:01000000BB44 > overflow 8000", RecordStatus::kAddressOverflow, 2, 0},
      {"an empty file", kPlainFormat, "", 0, true, "", RecordStatus::kOk, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::MemoryFileSystem files;
    files.WriteFile("PROG.HEX", c.file);
    TextReader file;
    ASSERT_TRUE(file.Open(files, "PROG.HEX"));
    auto image = std::make_unique<MemoryImage>();
    image->Top = kTopImageAddress;
    image->Clear();
    RecordingHooks hooks(c.go_on);
    const LoadEnd end = LoadRecords(file, c.format, c.offset, *image, hooks);
    EXPECT_EQ(hooks.log, c.log);
    EXPECT_EQ(end.result.status, c.status);
    EXPECT_EQ(end.line, c.line);
    EXPECT_EQ(image->HighestAddress, c.highest);
    if (c.status == RecordStatus::kAddressOverflow) {
      EXPECT_EQ(end.result.overflow_address, 0x8000);
    }
  }
}

}  // namespace
}  // namespace common
