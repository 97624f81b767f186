#include "common/intel_record.h"

#include <gtest/gtest.h>

#include <map>

namespace common {
namespace {

TEST(ScanHexField, TakesExactlyNDigitsOfEitherCase) {
  struct Case {
    std::string_view text;
    int n;
    bool fits;
    std::uint16_t value;
    // clang-format off
  } cases[] = {
      {"03", 2, true, 0x03},    {"0100", 4, true, 0x0100}, {"FF", 2, true, 0xFF},
      {"0a", 2, true, 0x0A},    {"fF", 2, true, 0xFF},     {"a0bC", 4, true, 0xA0BC},
      {"12345", 4, true, 0x1234}, {"1", 2, false, 0},      {"", 2, false, 0},
      {"G1", 2, false, 0},      {"1G", 2, false, 0},       {"  ", 2, false, 0},
      {"0g", 2, false, 0},      {"1:", 2, false, 0},       {"/0", 2, false, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::size_t cursor = 0;
    std::uint16_t value = 0;
    EXPECT_EQ(ScanHexField(c.text, cursor, c.n, value), c.fits) << c.text;
    if (c.fits) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(cursor, static_cast<std::size_t>(c.n));
    } else {
      EXPECT_EQ(cursor, 0u);
    }
  }
}

struct Case {
  std::string name;
  std::string line;  // as read; the blank is appended here
  std::uint16_t offset;
  RecordStatus status;
  bool address_read;
  std::uint16_t address;
  std::map<std::uint16_t, std::uint8_t> stored;
  std::uint16_t overflow_address = 0;
};

TEST(ParseIntelRecord, Cases) {
  // clang-format off
  const Case cases[] = {
      {"data record", ":03000000020030CB", 0, RecordStatus::kOk, true, 0,
       {{0, 0x02}, {1, 0x00}, {2, 0x30}}},
      {"sixteen bytes", ":10010000101112131415161718191A1B1C1D1E1F77", 0, RecordStatus::kOk, true,
       0x100,
       {{0x100, 0x10}, {0x101, 0x11}, {0x102, 0x12}, {0x103, 0x13}, {0x104, 0x14}, {0x105, 0x15},
        {0x106, 0x16}, {0x107, 0x17}, {0x108, 0x18}, {0x109, 0x19}, {0x10A, 0x1A}, {0x10B, 0x1B},
        {0x10C, 0x1C}, {0x10D, 0x1D}, {0x10E, 0x1E}, {0x10F, 0x1F}}},
      {"end record stores nothing", ":00000001FF", 0, RecordStatus::kOk, true, 0, {}},
      {"other types are skipped unchecked", ":0200000412345678", 0, RecordStatus::kOk, true, 0, {}},
      {"wrong checksum keeps the bytes", ":020100000102FB", 0, RecordStatus::kChecksumError, true,
       0x100, {{0x100, 0x01}, {0x101, 0x02}}},
      {"lower-case digits", ":0201a10000fe5e", 0, RecordStatus::kOk, true, 0x01A1,
       {{0x01A1, 0x00}, {0x01A2, 0xFE}}},
      {"a data field that is no number", ":010100000GEE", 0, RecordStatus::kFormatError, true,
       0x100, {}},
      {"a byte after one that is no number", ":0201000001G0EE", 0, RecordStatus::kFormatError,
       true, 0x100, {{0x100, 0x01}}},
      {"a checksum that is no number", ":0101000001 G", 0, RecordStatus::kFormatError, true,
       0x100, {{0x100, 0x01}}},
      {"a count that is no number", ":0G0100000102FA", 0, RecordStatus::kFormatError, false, 0,
       {}},
      {"text after the checksum is ignored", ":020100000102FAxyz", 0, RecordStatus::kOk, true,
       0x100, {{0x100, 0x01}, {0x101, 0x02}}},
      {"no colon", "03000000020030CB", 0, RecordStatus::kFormatError, false, 0, {}},
      {"plain line", "03 0000:02 00 30 0032", 0, RecordStatus::kFormatError, false, 0, {}},
      {"empty line", "", 0, RecordStatus::kFormatError, false, 0, {}},
      {"cut in the type", ":0300000", 0, RecordStatus::kFormatError, false, 0, {}},
      {"cut in the data", ":0300000002003", 0, RecordStatus::kFormatError, true, 0,
       {{0, 0x02}, {1, 0x00}}},
      {"no checksum", ":03000000020030", 0, RecordStatus::kFormatError, true, 0,
       {{0, 0x02}, {1, 0x00}, {2, 0x30}}},
      {"NUL byte", std::string(":03\0", 4), 0, RecordStatus::kFormatError, false, 0, {}},
      {"third byte past 7FFF", ":037FFE000102037A", 0, RecordStatus::kAddressOverflow, true,
       0x7FFE, {{0x7FFE, 0x01}, {0x7FFF, 0x02}}, 0x8000},
      {"offset 8000 brings 8000 to 0", ":01800000AAD5", 0x8000, RecordStatus::kOk, true, 0,
       {{0, 0xAA}}},
      {"offset 8000 sends 0 to 8000", ":01000000AA55", 0x8000, RecordStatus::kAddressOverflow,
       true, 0x8000, {}, 0x8000},
      {"end record with offset", ":00000001FF", 0x0100, RecordStatus::kOk, true, 0xFF00, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryImage image = {.Top = kTopImageAddress};
    image.Clear();
    RecordResult r = StoreRecord(ParseIntelRecord(AppendBlank(c.line)), c.offset, image);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.address_read, c.address_read);
    if (c.address_read) {
      EXPECT_EQ(r.address, c.address);
    }
    if (c.status == RecordStatus::kAddressOverflow) {
      EXPECT_EQ(r.overflow_address, c.overflow_address);
    }
    std::map<std::uint16_t, std::uint8_t> stored;
    for (std::size_t a = 0; a < kAddressSpace; ++a) {
      if (image.Bytes[a] != 0xFF) stored[static_cast<std::uint16_t>(a)] = image.Bytes[a];
    }
    EXPECT_EQ(stored, c.stored);
  }
}

// The base of the data records after an extended address record: a segment
// address times 16, a linear address times 65536; any other record, or one
// without the two bytes of an address, leaves the base as it was.
TEST(ExtendedAddressBase, SegmentAndLinearAddresses) {
  struct Case {
    std::uint16_t type;
    std::uint16_t count;
    bool taken;
    std::uint32_t base;
    // clang-format off
  } cases[] = {
      {kSegmentAddressRecord, 2, true, 0x12340},  {kLinearAddressRecord, 2, true, 0x12340000},
      {kSegmentAddressRecord, 3, false, 0x77},    {kLinearAddressRecord, 1, false, 0x77},
      {kDataRecord, 2, false, 0x77},              {kEndRecord, 2, false, 0x77},
  };
  // clang-format on
  for (const Case& c : cases) {
    ParsedRecord record;
    record.type = c.type;
    record.count = c.count;
    record.data = {0x12, 0x34, 0x56};
    std::uint32_t base = 0x77;
    EXPECT_EQ(ExtendedAddressBase(record, base), c.taken) << c.type << " " << c.count;
    EXPECT_EQ(base, c.base) << c.type << " " << c.count;
  }
}

}  // namespace
}  // namespace common
