// The strong test of the disassembler: an image disassembled, the source
// assembled again by quarbo (in memory, with its own line reader and both
// passes), and the bytes compared. A binary image may come back without its
// unreached runs of FF (they are unprogrammed EPROM); a hex image comes back
// with exactly its addresses and bytes.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/hex_text.h"
#include "common/opcode_map.h"
#include "disassembler/driver.h"
#include "testing/console_doubles.h"
#include "testing/round_trip.h"

namespace disassembler {
namespace {

struct Disassembly {
  std::string source;
  std::unique_ptr<Disassembler> ds;
};

Disassembly Disassemble(const common::MemoryImage& image, InputFormat format, bool sfr_names,
                        const std::vector<std::uint16_t>& entries = {}) {
  Disassembly run{.source = {}, .ds = std::make_unique<Disassembler>()};
  testing_support::StringConsole out, errors;
  Disassembler& ds = *run.ds;
  ds.output = &out;
  ds.errors = &errors;
  ds.options.SfrNames = sfr_names;
  ds.options.EntryPoints = entries;
  ds.input.FileName = "TEST";
  ds.input.Format = format;
  ds.input.Bytes = image;
  WriteDisassembly(ds);
  run.source = out.Text();
  return run;
}

// Disassembles the image in the given format, with and without names, and
// checks that quarbo gives its bytes back.
void ExpectRoundTrip(const common::MemoryImage& image, InputFormat format,
                     const std::vector<std::uint16_t>& entries = {}) {
  for (bool names : {true, false}) {
    testing_support::RoundTrip r =
        testing_support::DisassembleAndAssemble(image, format, names, entries);
    EXPECT_EQ(r.problem, "") << (names ? "with SFR names" : "-NOSFR") << ", in\n"
                             << r.source.substr(0, 4000);
  }
}

common::MemoryImage FromBytes(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
  common::MemoryImage image;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    image.Store(static_cast<std::uint16_t>(address + i), bytes[i]);
  }
  return image;
}

// Operand bytes that reach the edges of every field: zero, the signed
// limits of a relative offset, all ones, RAM and SFR addresses, bits with
// and without names, and targets inside other instructions.
constexpr std::uint8_t kOperandPatterns[][2] = {
    {0x00, 0x00}, {0x7F, 0x80}, {0x80, 0x7F}, {0xFF, 0xFF}, {0xE0, 0xD7},
    {0x99, 0x93}, {0x20, 0x30}, {0x83, 0xFD}, {0xA8, 0x01}, {0xC8, 0xFE},
};

TEST(RoundTrip, EveryOpcodeWithVariedOperands) {
  for (InputFormat format : {InputFormat::kBinary, InputFormat::kIntelHex}) {
    common::MemoryImage image;
    std::vector<std::uint16_t> starts;
    std::uint16_t address = 0x0100;
    for (const auto& pattern : kOperandPatterns) {
      for (int opcode = 0; opcode < 256; ++opcode) {
        image.Store(address, static_cast<std::uint8_t>(opcode));
        image.Store(static_cast<std::uint16_t>(address + 1), pattern[0]);
        image.Store(static_cast<std::uint16_t>(address + 2), pattern[1]);
        starts.push_back(address);
        address = static_cast<std::uint16_t>(address + 3);
      }
    }
    SCOPED_TRACE(FormatName(format));
    ExpectRoundTrip(image, format, starts);
    // Every opcode but A5 is found as code, and written as an instruction
    // where no instruction reached before it covers its bytes.
    Disassembly run = Disassemble(image, format, true, starts);
    std::set<std::uint8_t> written;
    for (std::uint16_t start : starts) {
      const std::uint8_t opcode = image.Bytes[start];
      EXPECT_EQ(run.ds->analysis.Code[start], opcode != 0xA5) << std::hex << start;
      if (run.ds->layout.code_line[start]) written.insert(opcode);
    }
    EXPECT_EQ(written.size(), 255u);
    EXPECT_FALSE(written.count(0xA5));
  }
}

// Every direct address and every bit address in each kind of place that
// takes one, so that every SFR and bit name, every base.bit spelling and
// every number is read back by quarbo as the same address.
TEST(RoundTrip, EveryDirectAndBitAddress) {
  common::MemoryImage image;
  std::uint16_t address = 0;
  auto put = [&](std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) image.Store(address++, b);
  };
  for (int a = 0; a < 256; ++a) {
    const auto v = static_cast<std::uint8_t>(a);
    put({0xE5, v});                                 // MOV A,dir
    put({0x75, v, 0x12});                           // MOV dir,#data
    put({0x85, v, static_cast<std::uint8_t>(~v)});  // MOV dir,dir
    put({0xD2, v});                                 // SETB bit
    put({0xA2, v});                                 // MOV C,bit
    put({0x92, v});                                 // MOV bit,C
    put({0xB0, v});                                 // ANL C,/bit
    put({0x20, v, 0x00});                           // JB bit,rel
    put({0xB5, v, 0x00});                           // CJNE A,dir,rel
  }
  put({0x22});
  ExpectRoundTrip(image, InputFormat::kIntelHex);
}

TEST(RoundTrip, ShapesOfCodeAndData) {
  struct Case {
    const char* name;
    std::uint16_t address;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint16_t> entries;
  } cases[] = {
      {"a jump into its own operand", 0x0000, {0x02, 0x00, 0x01, 0x22}, {}},
      {"branches into the middle of instructions",
       0x0000,
       {0x75, 0x81, 0x5F, 0x80, 0xFC, 0x20, 0x00, 0xFA, 0x12, 0x00, 0x09, 0x22},
       {}},
      {"A5 and an instruction cut off by the end", 0x0000, {0x00, 0xA5, 0x00, 0x02, 0x12}, {}},
      {"text and control bytes in data",
       0x0000,
       {0x22, 'H', 'i', ';', '\'', 0x11, 0x1A, 0x0D, 0x0A, 0x09, 0x00, 0x7F, 0x80, 0xFF},
       {}},
      {"an SJMP back from 0000 wraps to FFxx", 0x0000, {0x80, 0x80}, {}},
      {"AJMP and ACALL in the page after 07FE", 0x07FE, {0x21, 0x00, 0xF1, 0xFF}, {0x07FE}},
      {"a jump into a DB line splits it",
       0x0000,
       {0x02, 0x00, 0x13, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
        0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x22},
       {}},
      {"interrupt vectors that begin with a jump, and one that does not",
       0x0000,
       {0x02, 0x00, 0x30, 0x02, 0x00, 0x40, 0x00, 0x00, 0x32, 0x00, 0x00, 0x01, 0x40},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (InputFormat format : {InputFormat::kBinary, InputFormat::kPlainHex}) {
      ExpectRoundTrip(FromBytes(c.address, c.bytes), format, c.entries);
    }
  }
}

// Code and data at the top of the address space: the location counter
// wraps after FFFF, a relative target past FFFF lands in 0000 and up, and
// an instruction cut off at FFFF is data.
TEST(RoundTrip, WrapAtFFFF) {
  common::MemoryImage image = FromBytes(0xFFF0, {0x60, 0x1E,        // FFF0: JZ 0010
                                                 0x70, 0x0C,        // FFF2: JNZ 0000
                                                 0x31, 0x00,        // FFF4: ACALL F900
                                                 0x12, 0x00, 0x10,  // FFF6: LCALL 0010
                                                 0xB4, 0x01, 0x06,  // FFF9: CJNE A,#1,0002
                                                 0x02, 0x00, 0x00,  // FFFC: LJMP 0000
                                                 0x75});            // FFFF: cut off
  for (std::uint16_t a = 2; a < 0x20; ++a) image.Store(a, 0x00);
  image.Store(0x0000, 0x80);  // 0000: SJMP FFF0
  image.Store(0x0001, 0xEE);
  image.Store(0xF900, 0x22);  // F900: RET
  for (InputFormat format : {InputFormat::kIntelHex, InputFormat::kPlainHex}) {
    ExpectRoundTrip(image, format, {0xFFF0});
  }
  Disassembly run = Disassemble(image, InputFormat::kIntelHex, true, {0xFFF0});
  EXPECT_TRUE(run.ds->layout.code_line[0xFFFC]);
  EXPECT_FALSE(run.ds->layout.code_line[0xFFFF]);
  for (const char* line : {"SJMP    LFFF0", "JZ      L0010", "JNZ     L0000", "ACALL   LF900",
                           "CJNE    A,#01H,L0002", "DB      75H"}) {
    EXPECT_NE(run.source.find(line), std::string::npos) << line << " in\n" << run.source;
  }
}

// Text whose line would outgrow the assembler's line: a string followed by
// many bytes that end it, a run of quotes (each a number), and bytes alone.
// Each comes back whole, on lines of at most 255 characters.
TEST(RoundTrip, LongTextRuns) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"a string, then 120 TABs", {}},
      {"150 quotes", std::vector<std::uint8_t>(150, '\'')},
      {"200 bytes of zero", std::vector<std::uint8_t>(200, 0x00)},
  };
  cases[0].bytes.assign(10, '#');
  cases[0].bytes.insert(cases[0].bytes.end(), 120, '\t');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = {0x22};  // RET, then the text
    bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
    const common::MemoryImage image = FromBytes(0, bytes);
    testing_support::RoundTripHints hints;
    hints.control = "TEXT 0001-" + common::HexWord(static_cast<std::uint16_t>(bytes.size() - 1));
    testing_support::RoundTrip r =
        testing_support::DisassembleAndAssemble(image, InputFormat::kIntelHex, true, {0}, hints);
    EXPECT_EQ(r.problem, "") << r.source;
    std::size_t start = 0;
    for (std::size_t end; (end = r.source.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      EXPECT_LE(end - start, 255u) << r.source.substr(start, end - start);
    }
  }
}

// Random images, each a few times over: whole 64 KiB binaries, sparse hex
// images with gaps and runs of FF, and every byte value in every position.
TEST(RoundTrip, RandomImages) {
  std::mt19937 random(51);
  auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFF); };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    common::MemoryImage whole;
    for (std::size_t a = 0; a < common::kAddressSpace; ++a)
      whole.Store(static_cast<std::uint16_t>(a), byte());
    std::vector<std::uint16_t> entries;
    for (int i = 0; i < 64; ++i) entries.push_back(static_cast<std::uint16_t>(random()));
    ExpectRoundTrip(whole, InputFormat::kBinary, entries);

    common::MemoryImage sparse;
    for (int run = 0; run < 200; ++run) {
      auto start = static_cast<std::uint16_t>(random());
      const int length = 1 + static_cast<int>(random() % 64);
      const bool blank = random() % 4 == 0;
      for (int i = 0; i < length; ++i) {
        sparse.Store(static_cast<std::uint16_t>(start + i), blank ? 0xFF : byte());
      }
    }
    entries.clear();
    for (std::size_t a = 0; a < common::kAddressSpace; ++a) {
      if (sparse.Present[a] && random() % 16 == 0) entries.push_back(static_cast<std::uint16_t>(a));
    }
    ExpectRoundTrip(sparse, InputFormat::kIntelHex, entries);
    ExpectRoundTrip(sparse, InputFormat::kBinary, entries);
  }
  common::MemoryImage every_value;
  for (std::size_t a = 0; a < 256 * 3; ++a) {
    every_value.Store(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(a / 3 + a % 3));
  }
  ExpectRoundTrip(every_value, InputFormat::kBinary, {0x0001, 0x0002, 0x0100, 0x0200});
}

}  // namespace
}  // namespace disassembler
