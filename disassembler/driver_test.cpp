// The source that a whole disassembly writes: flow, layout and writer
// together, from image to text.
#include "disassembler/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "disassembler/source_writer.h"
#include "testing/console_doubles.h"

namespace disassembler {
namespace {

// The source lines (without CR LF) of an image that holds the bytes from
// 0000 on, with the lines of a control file.
std::vector<std::string> SourceLines(const std::vector<std::uint8_t>& bytes, InputFormat format,
                                     bool sfr_names = true,
                                     const std::vector<std::string>& control = {}) {
  auto ds = std::make_unique<Disassembler>();
  for (const std::string& line : control) {
    std::string error;
    EXPECT_TRUE(ReadControlLine(line, ds->control, error)) << line << ": " << error;
  }
  testing_support::StringConsole out, errors;
  ds->output = &out;
  ds->errors = &errors;
  ds->options.SfrNames = sfr_names;
  ds->input.FileName = "T.BIN";
  ds->input.Format = format;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ds->input.Bytes.Store(static_cast<std::uint16_t>(i), bytes[i]);
  }
  WriteDisassembly(*ds);
  std::vector<std::string> lines;
  const std::string& text = out.Text();
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::uint8_t> Repeat(std::uint8_t value, std::size_t n) {
  return std::vector<std::uint8_t>(n, value);
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Case {
  const char* name;
  std::vector<std::uint8_t> bytes;
  InputFormat format;
  std::vector<std::string> present;       // whole lines that must be there
  std::vector<std::string> absent = {};   // texts no line may hold
  std::vector<std::string> control = {};  // the control file's lines
};

void Check(const Case& c, bool sfr_names = true) {
  SCOPED_TRACE(c.name);
  std::vector<std::string> lines = SourceLines(c.bytes, c.format, sfr_names, c.control);
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  for (const std::string& line : c.present) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << " in\n" << all;
  }
  for (const std::string& text : c.absent) {
    EXPECT_EQ(all.find(text), std::string::npos) << text << " in\n" << all;
  }
}

constexpr auto kBin = InputFormat::kBinary;
constexpr auto kHex = InputFormat::kIntelHex;

TEST(WriteSource, LabelsAndTargets) {
  const Case cases[] = {
      {"a target inside an instruction is written from the instruction's label",
       {0x75, 0x81, 0x5F, 0x80, 0xFC},
       kHex,
       {"L0000:  MOV     SP,#5FH                 ; 0000: 75 81 5F",
        "        SJMP    L0000+1                 ; 0003: 80 FC"}},
      {"a target the image lacks is a number",
       {0x02, 0xA2, 0x34},
       kHex,
       {"        LJMP    0A234H                  ; 0000: 02 A2 34"}},
      {"a target in data gets a label on a DB line of its own",
       Join({{0x60, 0x0E, 0x22}, Repeat(0x55, 13), {0xA5, 0x42}}),
       kHex,
       {"        JZ      L0010                   ; 0000: 60 0E",
        "        DB      55H,55H,55H,55H,55H,55H,55H,55H,55H,55H,55H,55H,55H ; 0003: UUUUUUUUUUUUU",
        "L0010:  DB      0A5H,42H                ; 0010: .B"}},
      {"the first line and every discontinuity get an ORG",
       {0x80, 0x00, 0x22},
       kHex,
       {"        ORG     0000H", "        END"},
       {"ORG     0002H"}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(WriteSource, DataLines) {
  const Case cases[] = {
      {"at most 16 bytes, from one multiple of 16 to the next",
       Join({{0x22}, Repeat(0x00, 40)}),
       kHex,
       {"        DB      00H,00H,00H,00H,00H,00H,00H,00H,00H,00H,00H,00H,00H,00H,00H ; 0001: "
        "...............",
        "        DB      00H,00H,00H,00H,00H,00H,00H,00H,00H,00H,00H,00H,00H,00H,00H,00H ; 0010: "
        "................",
        "        DB      00H,00H,00H,00H,00H,00H,00H,00H,00H ; 0020: ........."}},
      {"the comment shows printable ASCII and a dot for every other byte",
       {0x22, 'O', 'K', ' ', ';', '\'', '~', 0x7F, 0x11, 0x1A, 0x0D, 0x0A, 0x09, 0x80, 0xFF},
       kHex,
       {"        DB      4FH,4BH,20H,3BH,27H,7EH,7FH,11H,1AH,0DH,0AH,09H,80H,0FFH ; 0001: OK "
        ";'~........"}},
      {"runs of 16 or more unreached FF bytes of a binary image are left to an ORG",
       Join({{0x22}, Repeat(0xFF, 16), {0x41}, Repeat(0xFF, 15), {0x42}}),
       kBin,
       {"        ORG     0011H",
        "        DB      41H,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH "
        "; 0011: A..............",
        "        DB      0FFH,42H                ; 0020: .B"},
       {"ORG     0001H"}},
      {"a hex image keeps every FF byte",
       Join({{0x22}, Repeat(0xFF, 20)}),
       kHex,
       {"        DB      0FFH,0FFH,0FFH,0FFH,0FFH ; 0010: ....."},
       {"ORG     0011H"}},
      {"a jump into data between runs of FF",
       Join({{0x60, 0x1E, 0x22}, Repeat(0xFF, 29), {0xA5}, Repeat(0xFF, 20)}),
       kBin,
       {"        ORG     0020H", "L0020:  DB      0A5H                    ; 0020: ."},
       {"0FFH"}},
  };
  for (const Case& c : cases) Check(c);
}

std::vector<std::uint8_t> Text(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(WriteSource, TextAndTables) {
  const Case cases[] = {
      {"text as strings, the quote and the bytes after it as numbers; the code's label D",
       Join({{0x90, 0x00, 0x06, 0x93, 0x80, 0xFE}, Text("It's 'OK'"), {0x0D, 0x0A, 0x00}}),
       kHex,
       {"        MOV     DPTR,#D0006             ; 0000: 90 00 06",
        "D0006:  DB      'It',27H,'s ',27H,'OK',27H,0DH,0AH,00H ; 0006"}},
      {"at most 100 characters a string, a line each",
       Join({{0x22}, Repeat('x', 150), {0x00}}),
       kHex,
       {"        DB      '" + std::string(100, 'x') + "' ; 0001",
        "        DB      '" + std::string(50, 'x') + "',00H ; 0065"}},
      {"a jump table of low and high bytes: label expressions",
       {0xE5, 0x30, 0x24, 0xFD, 0x50, 0x01, 0x22, 0xE5, 0x30, 0x24, 0x0B,
        0x83, 0xF5, 0x82, 0xE5, 0x30, 0x24, 0x06, 0x83, 0xF5, 0x83, 0xE4,
        0x73, 0x1D, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x22, 0x22},
       kHex,
       {"        ADD     A,#D0017-$-3            ; 0009: 24 0B",
        "D0017:  DB      L001D-L001D/256*256,L001E-L001E/256*256 ; 0017: 1D 1E  jump table, "
        "low bytes",
        "D0019:  DB      L001D/256,L001E/256     ; 0019: 00 00  jump table, high bytes",
        "L001D:  RET                             ; 001D: 22"}},
      {"words, text and bytes of the control file; words by labels where they point into "
       "the image",
       {0x22, 0x00, 0x00, 0x0A, 0x00, 0x12, 0x34, 0x41, 0x42, 0x00, 0x07},
       kHex,
       {"D0001:  DI      L0000,D000A             ; 0001: 00 00 0A 00",
        "D0005:  DW      1234H                   ; 0005: 12 34",
        "        DB      'AB',00H                ; 0007",
        "D000A:  DB      07H                     ; 000A: ."},
       {},
       {"IWORDS 1-4", "WORDS 5-6", "TEXT 7-9", "DATA 0A"}},
      {"words that a label or a byte the image lacks cuts short are bytes",
       {0x80, 0x01, 0xAA, 0xBB, 0xCC, 0xDD},
       kHex,
       {"D0002:  DB      0AAH                    ; 0002: .",
        "L0003:  DB      0BBH                    ; 0003: .",
        "        DW      0CCDDH                  ; 0004: CC DD"},
       {"DW      0AABBH"},
       {"WORDS 2-7"}},
      {"names and comments of the control file, outside the lines too",
       {0x12, 0xF0, 0x00, 0x02, 0x00, 0x04, 0x22},
       kHex,
       {"MONITOR EQU     0F000H", "INSIDE  EQU     L0003+1", "; the start",
        "        LCALL   MONITOR                 ; 0000: 12 F0 00", "; it ends; here",
        "LAST:   RET                             ; 0006: 22"},
       {},
       {"LABEL F000 MONITOR", "LABEL 4 INSIDE", "LABEL 6 LAST", "COMMENT 0 the start",
        "COMMENT 6 it ends; here"}},
      {"a name inside an instruction that nothing else labels gives the instruction a label",
       {0x74, 0x01, 0x22},
       kHex,
       {"INSIDE  EQU     L0000+1", "L0000:  MOV     A,#01H                  ; 0000: 74 01"},
       {},
       {"LABEL 1 INSIDE"}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(WriteSource, CodeThatNothingReaches) {
  Check({"its label F and the remark, after the address and bytes",
         {0x22, 0x74, 0x01, 0x22, 0x00},
         kHex,
         {"        RET                             ; 0000: 22",
          "F0001:  MOV     A,#01H                  ; 0001: 74 01  not reached",
          "        RET                             ; 0003: 22",
          "        DB      00H                     ; 0004: ."}});
}

TEST(WriteSource, SfrAndBitNames) {
  // SETB on bits with a name, of a register with a name, of RAM and of a
  // register without a name; direct addresses of a register and of RAM.
  const std::vector<std::uint8_t> bytes = {0xD2, 0x99, 0xD2, 0x93, 0xD2, 0x05, 0xD2, 0xCA,
                                           0xB0, 0xE7, 0xF5, 0x81, 0x85, 0x30, 0xC8, 0x22};
  Check({"names, and the EQU lines of the names used",
         bytes,
         kHex,
         {"SP      EQU     81H", "P1      EQU     90H", "ACC     EQU     0E0H",
          "TI      EQU     99H", "        SETB    TI                      ; 0000: D2 99",
          "        SETB    P1.3                    ; 0002: D2 93",
          "        SETB    20H.5                   ; 0004: D2 05",
          "        SETB    0C8H.2                  ; 0006: D2 CA",
          "        ANL     C,/ACC.7                ; 0008: B0 E7",
          "        MOV     SP,A                    ; 000A: F5 81",
          "        MOV     0C8H,30H                ; 000C: 85 30 C8"},
         {"EQU     0F0H", "SCON"}});
  Check({"-NOSFR: numbers, no EQU lines",
         bytes,
         kHex,
         {"        SETB    99H                     ; 0000: D2 99",
          "        SETB    93H                     ; 0002: D2 93",
          "        ANL     C,/0E7H                 ; 0008: B0 E7",
          "        MOV     81H,A                   ; 000A: F5 81"},
         {"EQU"}},
        false);
}

TEST(WriteSource, TheTitleShowsEveryControlCharacterEscaped) {
  EXPECT_EQ(TitleName("PROG.HEX"), "PROG.HEX");
  EXPECT_EQ(TitleName(std::string("A\x1A\r\nB\\C\xC3\xA9", 9)), "A\\x1A\\x0D\\x0AB\\\\C\\xC3\\xA9");
  EXPECT_EQ(TitleName(std::string(200, 'n')), "..." + std::string(100, 'n'));
}

TEST(WriteSource, TheTitleTellsTheInputAndTheEntryPointsSixteenALine) {
  auto ds = std::make_unique<Disassembler>();
  testing_support::StringConsole out, errors;
  ds->output = &out;
  ds->errors = &errors;
  ds->input.FileName = "PROG.HEX";
  ds->input.Format = InputFormat::kPlainHex;
  for (std::uint16_t a = 0; a < 20; ++a) {
    ds->input.Bytes.Store(a, 0x22);
    ds->options.EntryPoints.push_back(a);
  }
  WriteDisassembly(*ds);
  EXPECT_EQ(out.Text().substr(0, out.Text().find("\r\n\r\n")),
            "; PROG.HEX: plain hex, code followed from 0000 0001 0002 0003 0004 0005 0006 0007 "
            "0008 0009 000A 000B 000C 000D 000E 000F\r\n; 0010 0011 0012 0013");
}

}  // namespace
}  // namespace disassembler
