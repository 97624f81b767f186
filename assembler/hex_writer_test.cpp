/*
 * Checks the hex writer in both formats against a file system held in memory. Some tests compare
 * the whole file text with fixed lines; the last one parses the written lines back into a map of
 * addresses and bytes. All of them go through Write, which makes a new writer for each file and
 * finishes it before reading the text.
 */
#include "assembler/hex_writer.h"

#include <map>

#include "common/intel_record.h"
#include "common/plain_record.h"
#include "testing/assembler_fixture.h"
#include "testing/memory_file_system.h"

namespace assembler {
namespace {

using testing_support::AssemblerTest;

class HexWriterTest : public AssemblerTest {
 protected:
  // Writes the bytes through the hex writer and returns the file's text.
  std::string Write(const std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>>& runs,
                    bool intel) {
    HexWriter hex;
    hex.Create(files, "OUT.HEX", intel);
    for (const auto& [address, bytes] : runs) {
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The cast lets a run pass from FFFFH to 0000H, as the writer's own address does.
        hex.PutByte(bytes[i], static_cast<std::uint16_t>(address + i));
      }
    }
    // Finish has to come before the read, since the last record is still pending until then.
    hex.Finish(console);
    return files.ReadFile("OUT.HEX");
  }
  testing_support::MemoryFileSystem files;
};

// Counts upward from first and wraps after FFH: Range(0xF0, 17) ends with 00H.
std::vector<std::uint8_t> Range(std::uint8_t first, int n) {
  std::vector<std::uint8_t> v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<std::uint8_t>(first + i));
  return v;
}

// The plain line ends with the 16-bit sum of the data bytes: 02+00+30 is 0032. The Intel checksum
// also takes in count, address and type, and is negated: 03+02+30 is 35H, giving CBH.
TEST_F(HexWriterTest, RecordsInBothFormats) {
  struct Case {
    std::uint16_t address;
    std::vector<std::uint8_t> bytes;
    const char* plain;
    const char* intel;
  } cases[] = {
      {0x0000, {0x02, 0x00, 0x30}, "03 0000:02 00 30 0032", ":03000000020030CB"},
      {0x0100, {0x01, 0x02}, "02 0100:01 02 0003", ":020100000102FA"},
      {0x0100, Range(0x10, 16), "10 0100:10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 0178",
       ":10010000101112131415161718191A1B1C1D1E1F77"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Write({{c.address, c.bytes}}, false), std::string(c.plain) + "\r\n");
    EXPECT_EQ(Write({{c.address, c.bytes}}, true), std::string(c.intel) + "\r\n:00000001FF\r\n");
  }
  // The console text gathers over all six writes, plain and Intel in turn for each case.
  EXPECT_EQ(console.Text(),
            "HEXFILE written...INTEL-HEXFILE written...HEXFILE written..."
            "INTEL-HEXFILE written...HEXFILE written...INTEL-HEXFILE written...");
}

TEST_F(HexWriterTest, NewRecordsAtEveryDiscontinuityAndAfter16Bytes) {
  // The 17th byte opens a second record at 0010H although the addresses run on.
  EXPECT_EQ(Write({{0x0000, Range(0, 17)}}, false),
            "10 0000:00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0078\r\n"
            "01 0010:10 0010\r\n");
  EXPECT_EQ(Write({{0x0100, {1, 2}}, {0x0200, {3}}}, false),
            "02 0100:01 02 0003\r\n01 0200:03 0003\r\n");
  // A step back to a lower address splits the records just as a gap does.
  EXPECT_EQ(Write({{0x0100, {1}}, {0x0050, {2}}}, true),
            ":0101000001FD\r\n:0100500002AD\r\n:00000001FF\r\n");
  // The address wraps from FFFF to 0000 within a record.
  EXPECT_EQ(Write({{0xFFFF, {1, 2}}}, false), "02 FFFF:01 02 0003\r\n");
}

// With no bytes there is no record to flush, so what remains is the end record, which the plain
// format does not have.
TEST_F(HexWriterTest, NoBytesGiveAnEmptyFileOrOnlyTheEndRecord) {
  EXPECT_EQ(Write({}, false), "");
  EXPECT_EQ(Write({}, true), ":00000001FF\r\n");
}

// Byte runs written through the hex writer and read back, line by line, by
// the parser of the same format: every record is well formed with a good
// checksum, and together they hold exactly the bytes at their addresses.
TEST_F(HexWriterTest, RunsReadBackInBothFormats) {
  using Runs = std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>>;
  struct Case {
    const char* name;
    Runs runs;
    std::size_t records;
  } cases[] = {
      {"empty", {}, 0},
      {"one byte", {{0x1234, {0xAB}}}, 1},
      {"16 bytes", {{0x0100, Range(0xF0, 16)}}, 1},
      {"17 bytes", {{0x0100, Range(0xF0, 17)}}, 2},
      {"a gap", {{0x0100, {1, 2}}, {0x0105, {3}}}, 2},
      {"a run that wraps at FFFF", {{0xFFF8, Range(0x80, 16)}}, 1},
  };
  for (const Case& c : cases) {
    // The expected bytes are keyed by wrapped address: the run from FFF8H fills FFF8H to FFFFH and
    // then 0000H to 0007H.
    std::map<std::uint16_t, std::uint8_t> expected;
    for (const auto& [address, bytes] : c.runs) {
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        expected[static_cast<std::uint16_t>(address + i)] = bytes[i];
      }
    }
    for (bool intel : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (intel ? ", Intel HEX" : ", plain"));
      std::string file = Write(c.runs, intel);
      std::map<std::uint16_t, std::uint8_t> read;
      std::size_t records = 0;
      bool ended = false;
      for (std::size_t start = 0; start < file.size();) {
        std::size_t end = file.find("\r\n", start);
        // Each line, the last included, must end in CR LF, or the test stops here.
        ASSERT_NE(end, std::string::npos);
        std::string line = common::AppendBlank(file.substr(start, end - start));
        start = end + 2;
        common::ParsedRecord r =
            intel ? common::ParseIntelRecord(line) : common::ParsePlainRecord(line);
        ASSERT_EQ(r.status, common::RecordStatus::kOk) << line;
        // This stands before the type is looked at, so a second end record fails as well as data
        // after the first.
        ASSERT_FALSE(ended) << "a record after the end record";
        if (r.type == 1) {
          ended = true;
          continue;
        }
        ASSERT_EQ(r.type, 0);
        ++records;
        for (std::uint16_t i = 0; i < r.count; ++i) {
          read[static_cast<std::uint16_t>(r.address + i)] = r.data[i];
        }
      }
      // An end record must appear in Intel HEX and must not in the plain format.
      EXPECT_EQ(ended, intel);
      // The count shows where records were split, which the map of bytes alone could not tell.
      EXPECT_EQ(records, c.records);
      // Comparing whole maps finds missing bytes and also bytes at addresses that were not
      // written.
      EXPECT_EQ(read, expected);
    }
  }
}

}  // namespace
}  // namespace assembler
