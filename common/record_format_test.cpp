#include "common/record_format.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace common {
namespace {

// Each row's parser reads back what its writer wrote, and a file whose
// first record the writer wrote is told to be of that format.
TEST(RecordFormat, EachFormatReadsBackWhatItWrites) {
  const std::uint8_t data[] = {0x02, 0x00, 0x30, 0xFF};
  for (const RecordFormat* format : {&kPlainFormat, &kIntelFormat}) {
    SCOPED_TRACE(format->name);
    std::string line;
    format->write(line, 0x1234, std::span<const std::uint8_t>(data));
    ASSERT_TRUE(line.ends_with("\r\n")) << line;
    line.resize(line.size() - 2);
    const ParsedRecord r = format->parse(AppendBlank(line));
    EXPECT_EQ(r.status, RecordStatus::kOk);
    EXPECT_TRUE(r.address_read);
    EXPECT_EQ(r.address, 0x1234);
    EXPECT_EQ(r.type, kDataRecord);
    EXPECT_EQ(std::vector(r.data.begin(), r.data.begin() + r.count),
              std::vector(std::begin(data), std::end(data)));
    EXPECT_EQ(&RecordFormatOf(line), format);
  }
  const ParsedRecord end = kIntelFormat.parse(AppendBlank(kIntelFormat.end_record));
  EXPECT_EQ(end.status, RecordStatus::kOk);
  EXPECT_EQ(end.type, kEndRecord);
  EXPECT_TRUE(kPlainFormat.end_record.empty());
}

TEST(RecordFormat, TheOptionOrTheFirstRecordChooses) {
  EXPECT_EQ(&RecordFormatFor(true), &kIntelFormat);
  EXPECT_EQ(&RecordFormatFor(false), &kPlainFormat);
  EXPECT_EQ(&RecordFormatOf(":00000001FF"), &kIntelFormat);
  EXPECT_EQ(&RecordFormatOf("03 0000:02 00 30 0032"), &kPlainFormat);
  EXPECT_EQ(&RecordFormatOf(" :00000001FF"), &kPlainFormat);
  EXPECT_EQ(&RecordFormatOf(""), &kPlainFormat);
}

}  // namespace
}  // namespace common
