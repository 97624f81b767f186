#include "disassembler/image_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/hex_text.h"
#include "testing/memory_file_system.h"
#include "testing/program_stops.h"

namespace disassembler {
namespace {

std::map<std::uint32_t, std::uint8_t> BytesOf(const common::MemoryImage& image) {
  std::map<std::uint32_t, std::uint8_t> bytes;
  for (std::size_t a = 0; a < common::kAddressSpace; ++a) {
    if (image.Present[a]) bytes[static_cast<std::uint32_t>(a)] = image.Bytes[a];
  }
  return bytes;
}

TEST(HexLoader, RecordsOfBothFormats) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    InputFormat format;
    std::map<std::uint32_t, std::uint8_t> bytes;
    std::string error = "";  // of the last line
    // clang-format off
  } cases[] = {
      {"plain records", {"03 0000:02 00 30 0032", "", "01 FFFF:AA 00AA"}, InputFormat::kPlainHex,
       {{0, 0x02}, {1, 0x00}, {2, 0x30}, {0xFFFF, 0xAA}}},
      {"a plain record wraps at FFFF", {"02 FFFF:01 02 0003"}, InputFormat::kPlainHex,
       {{0xFFFF, 0x01}, {0, 0x02}}},
      {"a later byte replaces an earlier one", {"01 0000:01 0001", "01 0000:02 0002"},
       InputFormat::kPlainHex, {{0, 0x02}}},
      {"a broken plain record", {"03 0000:02 00 30 0032", "03 0000 02"}, InputFormat::kPlainHex,
       {{0, 0x02}, {1, 0x00}, {2, 0x30}}, "bad record"},
      {"a plain checksum error", {"01 0000:05 0006"}, InputFormat::kPlainHex, {}, "checksum error"},
      {"Intel data and end records, digits of either case, blanks at the end",
       {":03000000020030CB", ":020100000102fa  ", ":00000001FF"}, InputFormat::kIntelHex,
       {{0, 0x02}, {1, 0x00}, {2, 0x30}, {0x100, 0x01}, {0x101, 0x02}}},
      {"an Intel record wraps at FFFF", {":02FFFF000102FD"}, InputFormat::kIntelHex,
       {{0xFFFF, 0x01}, {0, 0x02}}},
      {"extended addresses of zero", {":020000040000FA", ":020000020000FC", ":0100100011DE"},
       InputFormat::kIntelHex, {{0x10, 0x11}}},
      {"a segment base within 64 KiB", {":020000020100FB", ":0100100011DE"},
       InputFormat::kIntelHex, {{0x1010, 0x11}}},
      {"a linear base above 64 KiB", {":020000040001F9", ":0100100011DE"}, InputFormat::kIntelHex,
       {}, "address beyond 64 KiB"},
      {"a record past 64 KiB from a segment base", {":02000002F0000C", ":0210F0001122CB"},
       InputFormat::kIntelHex, {}, "address beyond 64 KiB"},
      {"a start address record", {":0400000300000000F9"}, InputFormat::kIntelHex, {},
       "record type 03 not taken (only 00, 01, 02 and 04)"},
      {"an Intel checksum error", {":0100000011EF"}, InputFormat::kIntelHex, {}, "checksum error"},
      {"a character that is no digit", {":01000000G1EE"}, InputFormat::kIntelHex, {}, "bad record"},
      {"a blank inside a record", {":01000000 11EE"}, InputFormat::kIntelHex, {}, "bad record"},
      {"lower-case digits in every field", {":02ff00000aBc39"}, InputFormat::kIntelHex,
       {{0xFF00, 0x0A}, {0xFF01, 0xBC}}},
      {"plain lower-case digits", {"02 ff00:0a bC 00c6"}, InputFormat::kPlainHex,
       {{0xFF00, 0x0A}, {0xFF01, 0xBC}}},
      {"text after the checksum", {":0100000011EE00"}, InputFormat::kIntelHex, {}, "bad record"},
      {"a record cut short", {":01000000"}, InputFormat::kIntelHex, {}, "bad record"},
      {"an extended address of three bytes", {":03000004000000F9"}, InputFormat::kIntelHex, {},
       "bad record"},
      {"a plain line in an Intel file", {":0100000011EE", "01 0000:05 0005"},
       InputFormat::kIntelHex, {{0, 0x11}}, "bad record"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = std::make_unique<common::MemoryImage>();
    HexLoader loader;
    std::string error;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const bool ok = loader.Line(c.lines[i], *image, error);
      const bool last = i + 1 == c.lines.size();
      ASSERT_EQ(ok, !last || c.error.empty()) << c.lines[i] << ": " << error;
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(loader.Format(), c.format);
    EXPECT_EQ(BytesOf(*image), c.bytes);
  }
}

class ReadInputTest : public testing::Test {
 protected:
  bool Read(const std::string& name) {
    input_ = std::make_unique<Input>();
    error_.clear();
    return ReadInput(files_, name, *input_, error_);
  }

  testing_support::MemoryFileSystem files_;
  std::unique_ptr<Input> input_;
  std::string error_;
};

TEST_F(ReadInputTest, TheFileAndItsFormat) {
  files_.WriteFile("prog.hex", ":0100000011EE\r\n:00000001FF\r\n");
  files_.WriteFile("PROG.BIN", std::string("\x22\x00", 2));
  files_.WriteFile("other.bin", "\x33");
  files_.WriteFile("RAW", "01 0000:44 0044\r\n");
  struct Case {
    const char* word;
    std::string file;
    InputFormat format;
    std::map<std::uint32_t, std::uint8_t> bytes;
    // clang-format off
  } cases[] = {
      {"PROG.HEX", "PROG.HEX", InputFormat::kIntelHex, {{0, 0x11}}},
      {"PROG", "PROG.HEX", InputFormat::kIntelHex, {{0, 0x11}}},  // the hex file first
      {"PROG.BIN", "PROG.BIN", InputFormat::kBinary, {{0, 0x22}, {1, 0x00}}},
      {"OTHER", "OTHER.BIN", InputFormat::kBinary, {{0, 0x33}}},
      {"RAW", "RAW", InputFormat::kPlainHex, {{0, 0x44}}},  // no extension: read as hex
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ASSERT_TRUE(Read(c.word)) << error_;
    EXPECT_EQ(input_->FileName, c.file);
    EXPECT_EQ(input_->Format, c.format);
    EXPECT_EQ(BytesOf(input_->Bytes), c.bytes);
  }
}

TEST_F(ReadInputTest, WhatCannotBeRead) {
  files_.WriteFile("BAD.HEX", ":0100000011EE\r\n\r\n:0100000011EF\r\n");
  files_.WriteFile("LONG.HEX", std::string(300, '0') + "\r\n");
  files_.MakeDirectory("DIR.HEX");
  struct Case {
    const char* word;
    const char* error;
    // clang-format off
  } cases[] = {
      {"NONE", "no file NONE.HEX, NONE.BIN or NONE"},
      {"NONE.HEX", "cannot open NONE.HEX: No such file or directory"},
      {"NONE.BIN", "cannot open NONE.BIN: No such file or directory"},
      {"BAD.HEX", "BAD.HEX:3: checksum error"},  // lines counted from 1, the empty one too
      {"LONG", "LONG.HEX:1: line longer than 255 characters"},
      {"DIR.HEX", "cannot open DIR.HEX: Is a directory"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_FALSE(Read(c.word)) << c.word;
    EXPECT_EQ(error_, c.error);
  }
}

// An Intel record of n data bytes at `address`, all of them `value`.
std::string IntelRecord(std::size_t n, std::uint16_t address, std::uint8_t value) {
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(n),
                                     static_cast<std::uint8_t>(address >> 8),
                                     static_cast<std::uint8_t>(address), 0};
  bytes.insert(bytes.end(), n, value);
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  bytes.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
  std::string line = ":";
  for (std::uint8_t b : bytes) line += common::HexByte(b);
  return line;
}

// Intel HEX allows 255 data bytes a record, which makes a line of 521
// characters; the plain format's lines, like every text line, hold 255.
TEST_F(ReadInputTest, LongRecords) {
  files_.WriteFile("FULL.HEX", IntelRecord(255, 0x1000, 0x5A) + "\r\n" +
                                   IntelRecord(123, 0x2000, 0xA5) + "\r\n:00000001FF\r\n");
  files_.WriteFile("LONGER.HEX", IntelRecord(255, 0x1000, 0x5A) + "00\r\n");
  files_.WriteFile("BLANKS.HEX", IntelRecord(255, 0x1000, 0x5A) + "  \r\n");
  files_.WriteFile("PLAIN.HEX", "01 0000:05" + std::string(246, ' ') + "0005\r\n");
  ASSERT_TRUE(Read("FULL")) << error_;
  std::map<std::uint32_t, std::uint8_t> bytes;
  for (std::uint32_t a = 0x1000; a < 0x10FF; ++a) bytes[a] = 0x5A;
  for (std::uint32_t a = 0x2000; a < 0x207B; ++a) bytes[a] = 0xA5;
  EXPECT_EQ(BytesOf(input_->Bytes), bytes);
  EXPECT_FALSE(Read("LONGER"));
  EXPECT_EQ(error_, "LONGER.HEX:1: line longer than 521 characters");
  EXPECT_FALSE(Read("BLANKS"));
  EXPECT_EQ(error_, "BLANKS.HEX:1: line longer than 521 characters");
  EXPECT_FALSE(Read("PLAIN"));
  EXPECT_EQ(error_, "PLAIN.HEX:1: line longer than 255 characters");
}

TEST_F(ReadInputTest, ABinaryImageHoldsUpTo64KiB) {
  files_.WriteFile("EMPTY.BIN", "");
  files_.WriteFile("FULL.BIN", std::string(0x10000, '\x5A'));
  files_.WriteFile("MORE.BIN", std::string(0x10001, '\x5A'));
  ASSERT_TRUE(Read("EMPTY.BIN"));
  EXPECT_TRUE(input_->Bytes.Present.none());
  ASSERT_TRUE(Read("FULL.BIN"));
  EXPECT_TRUE(input_->Bytes.Present.all());
  EXPECT_EQ(input_->Bytes.Bytes[0xFFFF], 0x5A);
  EXPECT_FALSE(Read("MORE.BIN"));
  EXPECT_EQ(error_, "MORE.BIN: larger than 64 KiB");
}

// A read error on an open input is the input/output error stop, naming the
// file: a binary image as the word names it, a hex file as it was found.
TEST_F(ReadInputTest, AReadErrorIsTheInputOutputErrorStop) {
  files_.WriteFile("prog.bin", std::string(0x9000, '\x22'));
  files_.WriteFile("prog.hex", ":0100000011EE\r\n:00000001FF\r\n");
  files_.FailReads("prog.bin", EIO, 0x8000);
  files_.FailReads("prog.hex", EIO, 10);
  struct Case {
    const char* word;
    const char* named;
  } cases[] = {{"PROG.BIN", "PROG.BIN"}, {"PROG.HEX", "prog.hex"}, {"PROG", "prog.hex"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    common::ProgramStop stop = testing_support::StopOf([&] { Read(c.word); });
    EXPECT_EQ(stop.ExitCode(), EIO);
    EXPECT_EQ(stop.Message(), std::string("\nI/O error: ") + c.named + ": Input/output error");
  }
}

}  // namespace
}  // namespace disassembler
