#include "common/plain_record.h"

#include <gtest/gtest.h>

#include <map>

namespace common {
namespace {

TEST(ScanHex, ReadsDigitsOfEitherCaseAndKeepsTheLastFour) {
  struct Case {
    std::string_view text;
    std::size_t start;
    std::uint16_t value;
    std::size_t end;
    // clang-format off
  } cases[] = {
      {"03 0000:", 0, 0x03, 2},   {"03 0000:", 3, 0x0000, 7}, {"12345 ", 0, 0x2345, 5},
      {"ABCDEF", 0, 0xCDEF, 6},   {"0a", 0, 0x0A, 2},         {"a1", 0, 0xA1, 2},
      {"abcdef", 0, 0xCDEF, 6},   {"0g", 0, 0, 1},            {"G1", 0, 0, 0},
      {" 12", 0, 0, 0},           {"", 0, 0, 0},              {"12", 2, 0, 2},
      {"FFFF", 0, 0xFFFF, 4},     {"9G", 0, 9, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::size_t cursor = c.start;
    EXPECT_EQ(ScanHex(c.text, cursor), c.value) << c.text;
    EXPECT_EQ(cursor, c.end) << c.text;
  }
}

TEST(AppendBlank, FitsUpToTheLineLimit) {
  EXPECT_EQ(AppendBlank(""), " ");
  EXPECT_EQ(AppendBlank("03 0000:02 00 30 0032"), "03 0000:02 00 30 0032 ");
  EXPECT_EQ(AppendBlank(std::string(254, 'x')), std::string(254, 'x') + " ");
  EXPECT_EQ(AppendBlank(std::string(255, 'x')), std::string(255, 'x'));
}

// A line of exactly 255 characters: `head`, then zeros, then `tail`.
std::string Padded(const std::string& head, const std::string& tail) {
  return head + std::string(255 - head.size() - tail.size(), '0') + tail;
}

struct RecordCase {
  std::string name;
  std::string line;  // as read from the file; the blank is appended here
  std::uint16_t offset;
  RecordStatus status;
  bool address_read;
  std::uint16_t address;
  std::map<std::uint16_t, std::uint8_t> stored;  // every byte that is not FF
  std::uint16_t highest;
  std::uint16_t overflow_address = 0;
};

constexpr auto kOk = RecordStatus::kOk;
constexpr auto kFormat = RecordStatus::kFormatError;
constexpr auto kOverflow = RecordStatus::kAddressOverflow;
constexpr auto kChecksum = RecordStatus::kChecksumError;

TEST(ParsePlainRecord, Cases) {
  // clang-format off
  const RecordCase cases[] = {
      {"one record", "03 0000:02 00 30 0032", 0, kOk, true, 0, {{0, 0x02}, {1, 0x00}, {2, 0x30}}, 2},
      {"sixteen bytes", "10 0100:10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 0178", 0, kOk,
       true, 0x100,
       {{0x100, 0x10}, {0x101, 0x11}, {0x102, 0x12}, {0x103, 0x13}, {0x104, 0x14}, {0x105, 0x15},
        {0x106, 0x16}, {0x107, 0x17}, {0x108, 0x18}, {0x109, 0x19}, {0x10A, 0x1A}, {0x10B, 0x1B},
        {0x10C, 0x1C}, {0x10D, 0x1D}, {0x10E, 0x1E}, {0x10F, 0x1F}},
       0x10F},
      {"wrong checksum keeps the bytes", "03 0000:02 00 30 0033", 0, kChecksum, true, 0,
       {{0, 0x02}, {1, 0x00}, {2, 0x30}}, 2},
      {"missing checksum", "01 0000:05", 0, kChecksum, true, 0, {{0, 0x05}}, 0},
      {"text after the checksum is ignored", "01 0000:05 0005;x", 0, kOk, true, 0, {{0, 0x05}}, 0},
      {"count 00 with checksum", "00 1234:0000", 0, kOk, true, 0x1234, {}, 0},
      {"count 00 without checksum", "00 1234:", 0, kOk, true, 0x1234, {}, 0},
      {"empty item between two blanks", "03 0000:02  30 0032", 0, kOk, true, 0,
       {{0, 0x02}, {1, 0x00}, {2, 0x30}}, 2},
      {"three-digit item", "01 0000:123 0123", 0, kOk, true, 0, {{0, 0x23}}, 0},
      {"lower-case digits", "02 7ffe:0a fe 0108", 0, kOk, true, 0x7FFE,
       {{0x7FFE, 0x0A}, {0x7FFF, 0xFE}}, 0x7FFF},
      {"a data item that is no number", "02 0000:0G 00 0000", 0, kFormat, true, 0, {}, 0},
      {"a count that is no number", "0G 0000:00 0000", 0, kFormat, false, 0, {}, 0},
      {"two blanks after the count", "03  0000:02 00 30 0032", 0, kFormat, false, 0, {}, 0},
      {"no colon", "03 0000 02 00 30 0032", 0, kFormat, false, 0, {}, 0},
      {"no blank after a data item", "02 0000:01,02 0003", 0, kFormat, true, 0, {}, 0},
      {"empty line", "", 0, kFormat, false, 0, {}, 0},
      {"count beyond the items", "03 0000:02 00", 0, kFormat, true, 0, {{0, 0x02}, {1, 0x00}}, 1},
      {"record cut after the address", "03 0000", 0, kFormat, false, 0, {}, 0},
      {"Intel HEX line", ":03000000020030CB", 0, kFormat, false, 0, {}, 0},
      {"NUL byte", std::string("03\0 0000:", 9), 0, kFormat, false, 0, {}, 0},
      {"last byte on 7FFF", "02 7FFE:01 02 0003", 0, kOk, true, 0x7FFE,
       {{0x7FFE, 0x01}, {0x7FFF, 0x02}}, 0x7FFF},
      {"third byte past 7FFF", "03 7FFE:01 02 03 0006", 0, kOverflow, true, 0x7FFE,
       {{0x7FFE, 0x01}, {0x7FFF, 0x02}}, 0x7FFF, 0x8000},
      {"address above 7FFF", "01 9000:01 0001", 0, kOverflow, true, 0x9000, {}, 0, 0x9000},
      {"offset 8000 brings 8000 to 0", "01 8000:AA 00AA", 0x8000, kOk, true, 0, {{0, 0xAA}}, 0},
      {"offset 8000 sends 0 to 8000", "01 0000:AA 00AA", 0x8000, kOverflow, true, 0x8000, {}, 0,
       0x8000},
      {"offset wraps", "01 0010:AA 00AA", 0x0020, kOverflow, true, 0xFFF0, {}, 0, 0xFFF0},
      {"count 8000 stands for no bytes", "8000 0000:02 0002", 0, kChecksum, true, 0, {}, 0},
      {"255 characters ending in the checksum", Padded("01 0000:AA ", "AA"), 0, kOk, true, 0,
       {{0, 0xAA}}, 0},
      {"255 characters ending in a data item", Padded("01 0000:", "AA"), 0, kFormat, true, 0, {},
       0},
  };
  // clang-format on
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryImage image = {.Top = kTopImageAddress};
    image.Clear();
    RecordResult r = StoreRecord(ParsePlainRecord(AppendBlank(c.line)), c.offset, image);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.address_read, c.address_read);
    if (c.address_read) {
      EXPECT_EQ(r.address, c.address);
    }
    if (c.status == kOverflow) {
      EXPECT_EQ(r.overflow_address, c.overflow_address);
    }
    std::map<std::uint16_t, std::uint8_t> stored;
    for (std::size_t a = 0; a < kAddressSpace; ++a) {
      if (image.Bytes[a] != 0xFF) stored[static_cast<std::uint16_t>(a)] = image.Bytes[a];
    }
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(image.HighestAddress, c.highest);
  }
}

TEST(ParsePlainRecord, LaterRecordsOverwriteAndTheHighestAddressOnlyRises) {
  MemoryImage image = {.Top = kTopImageAddress};
  image.Clear();
  EXPECT_EQ(StoreRecord(ParsePlainRecord(AppendBlank("02 0100:01 02 0003")), 0, image).status, kOk);
  EXPECT_EQ(StoreRecord(ParsePlainRecord(AppendBlank("01 0000:07 0007")), 0, image).status, kOk);
  EXPECT_EQ(StoreRecord(ParsePlainRecord(AppendBlank("01 0101:09 0009")), 0, image).status, kOk);
  EXPECT_EQ(image.HighestAddress, 0x101);
  EXPECT_EQ(image.Bytes[0], 0x07);
  EXPECT_EQ(image.Bytes[1], 0xFF);
  EXPECT_EQ(image.Bytes[0x100], 0x01);
  EXPECT_EQ(image.Bytes[0x101], 0x09);
}

}  // namespace
}  // namespace common
