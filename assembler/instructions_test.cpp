/*
 * Assembles source lines through the fixture and compares the object bytes as hex text, the first
 * error message and the machine cycles with hand-written expectations. The tables hold the cases;
 * a shared check runs most of them in pass 2 at a fixed address, since relative and in-page jump
 * encodings depend on where the instruction stands. The fixture's assembler state carries results
 * from call to call, so an error or cycle count belongs to the line assembled last and is read
 * right after it. One table with an encoding for each opcode serves three tests: pass 2 output,
 * agreement with the disassembler's opcode map, and pass 1 lengths. The remaining tests cover
 * operand forms, range limits, error recovery and input that breaks off early.
 */
#include "assembler/instructions.h"

#include <set>
#include <span>

#include "common/opcode_map.h"
#include "testing/assembler_fixture.h"

namespace assembler {
namespace {

using testing_support::AssemblerTest;

struct Case {
  // It starts with a blank or tab when there is no label, so that the first word is read as the
  // operation.
  const char* source;  // a whole line
  // Two hex digits per byte with single blanks between them, "" when nothing is emitted. A line
  // with an error often still has bytes: the handler reports and carries on, and those bytes are
  // checked too.
  const char* bytes;
  // A later error on the same line isn't compared, so a row shows which problem is reported first,
  // not that it is the only one.
  const char* error;  // the line's first error, "" for none
  // A row that leaves this out gets 0 and skips the check. An expected -1 is not zero, so it is
  // compared like a real count.
  int cycles = 0;     // 0: not checked
};

class InstructionsTest : public AssemblerTest {
 protected:
  // Assembles each line in pass 2 at the address and checks its bytes, its
  // first error and its cycles (-1: none set).
  void Check(std::span<const Case> cases, std::uint16_t address) {
    for (const Case& c : cases) {
      // This call has to come first: Error() and LineCycles below describe the line it has just
      // assembled. The source text is added to each message because all rows share these few
      // lines, and a failure would otherwise not tell which row it came from.
      EXPECT_EQ(Line(c.source, 2, address), c.bytes) << c.source;
      EXPECT_EQ(Error(), c.error) << c.source;
      // Zero can serve as "not checked" because no row expects a count of zero; a line whose
      // handler set no cycles shows -1.
      if (c.cycles) {
        EXPECT_EQ(as.code.LineCycles, c.cycles) << c.source;
      }
    }
  }

  // Puts a symbol straight into the table with its value, so that a single pass 2 line can refer
  // to it without a pass 1 over a source that defines it. It must run before the lines that use
  // the name; an undefined name gives "unknown expression", as the NOWHERE rows show.
  void Define(std::string_view name, std::uint16_t value) {
    int index = as.labels.Symbols.Add(name);
    as.labels.Symbols.At(index).value = ExprValue{value, true};
  }
};

// A row for an encoding that assembles without error. Its byte text is used in three ways: as the
// expected output, as the source of the opcode (its first two digits) and as the instruction's
// length (its number of characters).
struct Encoding {
  // Held without the leading blank, which the tests add before assembling. The mnemonic therefore
  // starts at the first character, and the opcode map test can cut it off at the first blank.
  const char* source;  // the operation field, assembled at 0100H
  const char* bytes;
  int cycles;
};

// One source line for each of the 255 opcodes of the instruction set (A5 is
// the only one left undefined), with its bytes and machine cycles. Relative
// targets are $+10H; 20H.1 is bit address 01.
const Encoding kEveryOpcode[] = {
    {"NOP", "00", 1},
    {"AJMP 0034H", "01 34", 2},
    {"LJMP 1234H", "02 12 34", 2},
    {"RR A", "03", 1},
    {"INC A", "04", 1},
    {"INC 30H", "05 30", 1},
    {"INC @R0", "06", 1},
    {"INC @R1", "07", 1},
    {"INC R0", "08", 1},
    {"INC R1", "09", 1},
    {"INC R2", "0A", 1},
    {"INC R3", "0B", 1},
    {"INC R4", "0C", 1},
    {"INC R5", "0D", 1},
    {"INC R6", "0E", 1},
    {"INC R7", "0F", 1},
    {"JBC 20H.1,$+10H", "10 01 0D", 2},
    {"ACALL 0034H", "11 34", 2},
    {"LCALL 1234H", "12 12 34", 2},
    {"RRC A", "13", 1},
    {"DEC A", "14", 1},
    {"DEC 30H", "15 30", 1},
    {"DEC @R0", "16", 1},
    {"DEC @R1", "17", 1},
    {"DEC R0", "18", 1},
    {"DEC R1", "19", 1},
    {"DEC R2", "1A", 1},
    {"DEC R3", "1B", 1},
    {"DEC R4", "1C", 1},
    {"DEC R5", "1D", 1},
    {"DEC R6", "1E", 1},
    {"DEC R7", "1F", 1},
    {"JB 20H.1,$+10H", "20 01 0D", 2},
    {"AJMP 134H", "21 34", 2},
    {"RET", "22", 2},
    {"RL A", "23", 1},
    {"ADD A,#5AH", "24 5A", 1},
    {"ADD A,30H", "25 30", 1},
    {"ADD A,@R0", "26", 1},
    {"ADD A,@R1", "27", 1},
    {"ADD A,R0", "28", 1},
    {"ADD A,R1", "29", 1},
    {"ADD A,R2", "2A", 1},
    {"ADD A,R3", "2B", 1},
    {"ADD A,R4", "2C", 1},
    {"ADD A,R5", "2D", 1},
    {"ADD A,R6", "2E", 1},
    {"ADD A,R7", "2F", 1},
    {"JNB 20H.1,$+10H", "30 01 0D", 2},
    {"ACALL 134H", "31 34", 2},
    {"RETI", "32", 2},
    {"RLC A", "33", 1},
    {"ADDC A,#5AH", "34 5A", 1},
    {"ADDC A,30H", "35 30", 1},
    {"ADDC A,@R0", "36", 1},
    {"ADDC A,@R1", "37", 1},
    {"ADDC A,R0", "38", 1},
    {"ADDC A,R1", "39", 1},
    {"ADDC A,R2", "3A", 1},
    {"ADDC A,R3", "3B", 1},
    {"ADDC A,R4", "3C", 1},
    {"ADDC A,R5", "3D", 1},
    {"ADDC A,R6", "3E", 1},
    {"ADDC A,R7", "3F", 1},
    {"JC $+10H", "40 0E", 2},
    {"AJMP 234H", "41 34", 2},
    {"ORL 30H,A", "42 30", 1},
    {"ORL 30H,#5AH", "43 30 5A", 2},
    {"ORL A,#5AH", "44 5A", 1},
    {"ORL A,30H", "45 30", 1},
    {"ORL A,@R0", "46", 1},
    {"ORL A,@R1", "47", 1},
    {"ORL A,R0", "48", 1},
    {"ORL A,R1", "49", 1},
    {"ORL A,R2", "4A", 1},
    {"ORL A,R3", "4B", 1},
    {"ORL A,R4", "4C", 1},
    {"ORL A,R5", "4D", 1},
    {"ORL A,R6", "4E", 1},
    {"ORL A,R7", "4F", 1},
    {"JNC $+10H", "50 0E", 2},
    {"ACALL 234H", "51 34", 2},
    {"ANL 30H,A", "52 30", 1},
    {"ANL 30H,#5AH", "53 30 5A", 2},
    {"ANL A,#5AH", "54 5A", 1},
    {"ANL A,30H", "55 30", 1},
    {"ANL A,@R0", "56", 1},
    {"ANL A,@R1", "57", 1},
    {"ANL A,R0", "58", 1},
    {"ANL A,R1", "59", 1},
    {"ANL A,R2", "5A", 1},
    {"ANL A,R3", "5B", 1},
    {"ANL A,R4", "5C", 1},
    {"ANL A,R5", "5D", 1},
    {"ANL A,R6", "5E", 1},
    {"ANL A,R7", "5F", 1},
    {"JZ $+10H", "60 0E", 2},
    {"AJMP 334H", "61 34", 2},
    {"XRL 30H,A", "62 30", 1},
    {"XRL 30H,#5AH", "63 30 5A", 2},
    {"XRL A,#5AH", "64 5A", 1},
    {"XRL A,30H", "65 30", 1},
    {"XRL A,@R0", "66", 1},
    {"XRL A,@R1", "67", 1},
    {"XRL A,R0", "68", 1},
    {"XRL A,R1", "69", 1},
    {"XRL A,R2", "6A", 1},
    {"XRL A,R3", "6B", 1},
    {"XRL A,R4", "6C", 1},
    {"XRL A,R5", "6D", 1},
    {"XRL A,R6", "6E", 1},
    {"XRL A,R7", "6F", 1},
    {"JNZ $+10H", "70 0E", 2},
    {"ACALL 334H", "71 34", 2},
    {"ORL C,20H.1", "72 01", 2},
    {"JMP @A+DPTR", "73", 2},
    {"MOV A,#5AH", "74 5A", 1},
    {"MOV 30H,#5AH", "75 30 5A", 2},
    {"MOV @R0,#5AH", "76 5A", 1},
    {"MOV @R1,#5AH", "77 5A", 1},
    {"MOV R0,#5AH", "78 5A", 1},
    {"MOV R1,#5AH", "79 5A", 1},
    {"MOV R2,#5AH", "7A 5A", 1},
    {"MOV R3,#5AH", "7B 5A", 1},
    {"MOV R4,#5AH", "7C 5A", 1},
    {"MOV R5,#5AH", "7D 5A", 1},
    {"MOV R6,#5AH", "7E 5A", 1},
    {"MOV R7,#5AH", "7F 5A", 1},
    {"SJMP $+10H", "80 0E", 2},
    {"AJMP 434H", "81 34", 2},
    {"ANL C,20H.1", "82 01", 2},
    {"MOVC A,@A+PC", "83", 2},
    {"DIV AB", "84", 4},
    {"MOV 30H,40H", "85 40 30", 2},
    {"MOV 30H,@R0", "86 30", 2},
    {"MOV 30H,@R1", "87 30", 2},
    {"MOV 30H,R0", "88 30", 2},
    {"MOV 30H,R1", "89 30", 2},
    {"MOV 30H,R2", "8A 30", 2},
    {"MOV 30H,R3", "8B 30", 2},
    {"MOV 30H,R4", "8C 30", 2},
    {"MOV 30H,R5", "8D 30", 2},
    {"MOV 30H,R6", "8E 30", 2},
    {"MOV 30H,R7", "8F 30", 2},
    {"MOV DPTR,#1234H", "90 12 34", 2},
    {"ACALL 434H", "91 34", 2},
    {"MOV 20H.1,C", "92 01", 2},
    {"MOVC A,@A+DPTR", "93", 2},
    {"SUBB A,#5AH", "94 5A", 1},
    {"SUBB A,30H", "95 30", 1},
    {"SUBB A,@R0", "96", 1},
    {"SUBB A,@R1", "97", 1},
    {"SUBB A,R0", "98", 1},
    {"SUBB A,R1", "99", 1},
    {"SUBB A,R2", "9A", 1},
    {"SUBB A,R3", "9B", 1},
    {"SUBB A,R4", "9C", 1},
    {"SUBB A,R5", "9D", 1},
    {"SUBB A,R6", "9E", 1},
    {"SUBB A,R7", "9F", 1},
    {"ORL C,/20H.1", "A0 01", 2},
    {"AJMP 534H", "A1 34", 2},
    {"MOV C,20H.1", "A2 01", 1},
    {"INC DPTR", "A3", 2},
    {"MUL AB", "A4", 4},
    {"MOV @R0,30H", "A6 30", 2},
    {"MOV @R1,30H", "A7 30", 2},
    {"MOV R0,30H", "A8 30", 2},
    {"MOV R1,30H", "A9 30", 2},
    {"MOV R2,30H", "AA 30", 2},
    {"MOV R3,30H", "AB 30", 2},
    {"MOV R4,30H", "AC 30", 2},
    {"MOV R5,30H", "AD 30", 2},
    {"MOV R6,30H", "AE 30", 2},
    {"MOV R7,30H", "AF 30", 2},
    {"ANL C,/20H.1", "B0 01", 2},
    {"ACALL 534H", "B1 34", 2},
    {"CPL 20H.1", "B2 01", 1},
    {"CPL C", "B3", 1},
    {"CJNE A,#5AH,$+10H", "B4 5A 0D", 2},
    {"CJNE A,30H,$+10H", "B5 30 0D", 2},
    {"CJNE @R0,#5AH,$+10H", "B6 5A 0D", 2},
    {"CJNE @R1,#5AH,$+10H", "B7 5A 0D", 2},
    {"CJNE R0,#5AH,$+10H", "B8 5A 0D", 2},
    {"CJNE R1,#5AH,$+10H", "B9 5A 0D", 2},
    {"CJNE R2,#5AH,$+10H", "BA 5A 0D", 2},
    {"CJNE R3,#5AH,$+10H", "BB 5A 0D", 2},
    {"CJNE R4,#5AH,$+10H", "BC 5A 0D", 2},
    {"CJNE R5,#5AH,$+10H", "BD 5A 0D", 2},
    {"CJNE R6,#5AH,$+10H", "BE 5A 0D", 2},
    {"CJNE R7,#5AH,$+10H", "BF 5A 0D", 2},
    {"PUSH 30H", "C0 30", 2},
    {"AJMP 634H", "C1 34", 2},
    {"CLR 20H.1", "C2 01", 1},
    {"CLR C", "C3", 1},
    {"SWAP A", "C4", 1},
    {"XCH A,30H", "C5 30", 1},
    {"XCH A,@R0", "C6", 1},
    {"XCH A,@R1", "C7", 1},
    {"XCH A,R0", "C8", 1},
    {"XCH A,R1", "C9", 1},
    {"XCH A,R2", "CA", 1},
    {"XCH A,R3", "CB", 1},
    {"XCH A,R4", "CC", 1},
    {"XCH A,R5", "CD", 1},
    {"XCH A,R6", "CE", 1},
    {"XCH A,R7", "CF", 1},
    {"POP 30H", "D0 30", 2},
    {"ACALL 634H", "D1 34", 2},
    {"SETB 20H.1", "D2 01", 1},
    {"SETB C", "D3", 1},
    {"DA A", "D4", 1},
    {"DJNZ 30H,$+10H", "D5 30 0D", 2},
    {"XCHD A,@R0", "D6", 1},
    {"XCHD A,@R1", "D7", 1},
    {"DJNZ R0,$+10H", "D8 0E", 2},
    {"DJNZ R1,$+10H", "D9 0E", 2},
    {"DJNZ R2,$+10H", "DA 0E", 2},
    {"DJNZ R3,$+10H", "DB 0E", 2},
    {"DJNZ R4,$+10H", "DC 0E", 2},
    {"DJNZ R5,$+10H", "DD 0E", 2},
    {"DJNZ R6,$+10H", "DE 0E", 2},
    {"DJNZ R7,$+10H", "DF 0E", 2},
    {"MOVX A,@DPTR", "E0", 2},
    {"AJMP 734H", "E1 34", 2},
    {"MOVX A,@R0", "E2", 2},
    {"MOVX A,@R1", "E3", 2},
    {"CLR A", "E4", 1},
    {"MOV A,30H", "E5 30", 1},
    {"MOV A,@R0", "E6", 1},
    {"MOV A,@R1", "E7", 1},
    {"MOV A,R0", "E8", 1},
    {"MOV A,R1", "E9", 1},
    {"MOV A,R2", "EA", 1},
    {"MOV A,R3", "EB", 1},
    {"MOV A,R4", "EC", 1},
    {"MOV A,R5", "ED", 1},
    {"MOV A,R6", "EE", 1},
    {"MOV A,R7", "EF", 1},
    {"MOVX @DPTR,A", "F0", 2},
    {"ACALL 734H", "F1 34", 2},
    {"MOVX @R0,A", "F2", 2},
    {"MOVX @R1,A", "F3", 2},
    {"CPL A", "F4", 1},
    {"MOV 30H,A", "F5 30", 1},
    {"MOV @R0,A", "F6", 1},
    {"MOV @R1,A", "F7", 1},
    {"MOV R0,A", "F8", 1},
    {"MOV R1,A", "F9", 1},
    {"MOV R2,A", "FA", 1},
    {"MOV R3,A", "FB", 1},
    {"MOV R4,A", "FC", 1},
    {"MOV R5,A", "FD", 1},
    {"MOV R6,A", "FE", 1},
    {"MOV R7,A", "FF", 1},
};

// Turns the first two hex digits of a byte text into the opcode: "B4 5A 0D" gives B4H. The text
// needs at least two characters, because exactly two are copied without looking for its end; the
// "" of an erroneous case must not be passed here. Text that doesn't start with a number makes
// std::stoi throw.
std::uint8_t FirstByte(const char* bytes) {
  return static_cast<std::uint8_t>(std::stoi(std::string(bytes, 2), nullptr, 16));
}

// Checks each encoding, then that the table leaves out no opcode. AJMP and ACALL need eight rows
// each, because bits 8 to 10 of the target go into the top three bits of the opcode: AJMP 134H has
// page 1, so 01H becomes 21H.
TEST_F(InstructionsTest, EveryOpcodeWithItsBytesAndCycles) {
  std::set<std::uint8_t> opcodes;
  for (const Encoding& e : kEveryOpcode) {
    std::string line = std::string(" ") + e.source;
    // The address matters for the relative rows. The offset counts from the following instruction,
    // so $+10H is 0110H - 0103H = 0DH in a three-byte instruction and 0110H - 0102H = 0EH in a
    // two-byte one. AJMP and ACALL also need their targets in the same 2K block as 0102H.
    EXPECT_EQ(Line(line, 2, 0x0100), e.bytes) << e.source;
    EXPECT_EQ(as.code.LineCycles, e.cycles) << e.source;
    EXPECT_EQ(Error(), "") << e.source;
    // The opcode is taken from the expected text, so the set measures the table's coverage; the
    // comparison above ties that text to what the assembler emits.
    opcodes.insert(FirstByte(e.bytes));
  }
  EXPECT_EQ(as.diagnostics.ErrorCount, 0u);
  for (int op = 0; op < 256; ++op) {
    // A5H has no source form and so no row; the opcode map test checks that the map leaves it
    // undefined too.
    if (op != 0xA5) {
      // The set is searched for each number so that a missing row is named by its opcode;
      // comparing only the set's size would not tell which one is absent. std::hex affects just
      // the printed message.
      EXPECT_TRUE(opcodes.count(static_cast<std::uint8_t>(op))) << std::hex << op;
    }
  }
}

// The instruction set read the other way, as the disassembler reads it:
// the opcode map gives every encoded opcode the mnemonic and the length the
// assembler gave it.
TEST_F(InstructionsTest, TheOpcodeMapAgreesWithTheEncodings) {
  for (const Encoding& e : kEveryOpcode) {
    // The lookup goes by opcode alone, as a disassembler must do it, so two encodings with the
    // same first byte would have to share mnemonic, length and cycles.
    const common::isa::OpcodeEntry& entry = common::isa::kOpcodeMap[FirstByte(e.bytes)];
    // ASSERT ends the test here, where EXPECT would go on to call Of() and FormOf() on an
    // undefined entry.
    ASSERT_TRUE(entry.Defined()) << e.source;
    const std::string source = e.source;
    // For a mnemonic without operands, such as NOP, find gives npos and substr then returns the
    // whole text.
    EXPECT_EQ(source.substr(0, source.find(' ')), entry.Of().mnemonic) << e.source;
    // A text of n bytes has 3n - 1 characters, two digits each and n - 1 blanks. "10 01 0D" has 8,
    // and (8 + 1) / 3 gives 3.
    EXPECT_EQ((std::string(e.bytes).size() + 1) / 3, entry.length) << e.source;
    // The braces allow only a conversion to int that can't lose a value, and they make a small
    // integer type print as a number in a failure message.
    EXPECT_EQ(int{entry.FormOf().cycles}, e.cycles) << e.source;
  }
  EXPECT_FALSE(common::isa::kOpcodeMap[0xA5].Defined());
}

// Pass 1 fixes the label addresses from the instruction lengths. If pass 2 emitted a different
// number of bytes for a line, the labels after it would no longer match the code.
TEST_F(InstructionsTest, PassOneGivesTheSameLengthsAndCycles) {
  for (const Encoding& e : kEveryOpcode) {
    std::string line = std::string(" ") + e.source;
    std::string bytes = Line(line, 1, 0x0100);
    // Only the size is compared, not the bytes themselves. Equal text lengths mean equal byte
    // counts, since each byte adds the same number of characters.
    EXPECT_EQ(bytes.size(), std::string(e.bytes).size()) << e.source;
    EXPECT_EQ(as.code.LineCycles, e.cycles) << e.source;
  }
}

// MOV picks its opcode from both operands. A byte source accepts -256 to 255: -256 gives 00
// without an error, -257 (FEFFH) gives FF with "range error". A direct destination is cut instead,
// so 300 (12CH) becomes 2C silently, while the same number as the source of MOV A is reported.
// DPTR takes all 16 bits, so -1 is FF FF. A quoted character without "#" is an address: 'x' reads
// direct byte 78H.
TEST_F(InstructionsTest, MoveForms) {
  const Case cases[] = {
      {" MOV A,R7", "EF", "", 1},
      {" MOV R7,A", "FF", "", 1},
      {" MOV A,@R1", "E7", "", 1},
      {" MOV @R0,#12H", "76 12", "", 1},
      {" MOV 30H,#0FFH", "75 30 FF", "", 2},
      {" MOV 30H,40H", "85 40 30", "", 2},  // source before destination
      {" MOV 20H.3,C", "92 03", "", 2},
      {" MOV C,20H.3", "A2 03", "", 1},
      {" MOV DPTR,#123H", "90 01 23", "", 2},
      {" MOV DPTR,#-1", "90 FF FF", "", 2},
      {" MOV A,300", "E5 2C", "range error", 1},
      {" MOV 300,A", "F5 2C", "", 1},
      {" MOV 300,400", "85 90 2C", "", 2},
      {" MOV A,#-1", "74 FF", "", 1},
      {" MOV A,#-256", "74 00", "", 1},
      {" MOV A,#-257", "74 FF", "range error", 1},
      {" MOV R3,#256", "7B 00", "range error", 1},
      {" MOV 30H,#300", "75 30 2C", "range error", 2},
      {" MOV R1,300", "A9 2C", "range error", 2},
      {" MOV @R1,300", "A7 2C", "range error", 2},
      {"  MOV  A , R0  ; blanks everywhere", "E8", "", 1},
      {"\tMOV\tA,\t#\t1", "74 01", "", 1},
      {" MOV A,'x'", "E5 78", "", 1},
      {" MOV A,#'x'", "74 78", "", 1},
  };
  Check(cases, 0x0100);
}

// The carry forms of ANL and ORL take a bit operand, with "/" selecting the opcode for its
// complement. In bit addresses, 20H.7 is (20H - 20H) * 8 + 7 = 07. XRL has no such form, so its C
// goes to the expression reader, and the line ends without bytes or cycles.
TEST_F(InstructionsTest, ArithmeticAndLogicImmediates) {
  const Case cases[] = {
      {" ADD A,#300", "24 2C", "", 1},  // ADD cuts its immediate to 8 bits
      {" ADD A,#-1", "24 FF", "", 1},
      {" ADDC A,#300", "34 2C", "range error", 1},
      {" SUBB A,#300", "94 2C", "range error", 1},
      {" ANL A,#300", "54 2C", "range error", 1},
      {" ORL A,#300", "44 2C", "range error", 1},
      {" XRL A,#300", "64 2C", "range error", 1},
      {" ANL 30H,#0FH", "53 30 0F", "", 2},
      {" ORL 30H,#300", "43 30 2C", "range error", 2},
      {" XRL 300,#1", "63 2C 01", "", 2},  // a destination is cut to 8 bits
      {" ANL 300,A", "52 2C", "", 1},
      {" ADD A,300", "25 2C", "range error", 1},
      {" ANL C,/20H.0", "B0 00", "", 2},
      {" ORL C,20H.0", "72 00", "", 2},
      {" ANL C, / 20H.7", "B0 07", "", 2},
      {" XRL C,20H.0", "", "unknown expression", -1},  // no carry forms: C is a symbol
  };
  Check(cases, 0x0100);
}

// Every operand position that takes a byte, with the value 300 (12CH): the
// positions that hand the whole value on give "range error", the others cut
// it to 2CH without an error.
TEST_F(InstructionsTest, EveryOperandByteIsRangeCheckedOrCut) {
  // The byte is emitted even when it is out of range, so the instruction keeps its length and
  // later addresses don't move. In the DJNZ row, $ is the instruction's own address, three bytes
  // before the next one, hence the offset FD.
  const Case checked[] = {
      {" ADDC A,#300", "34 2C", "range error"},     {" SUBB A,#300", "94 2C", "range error"},
      {" ANL A,#300", "54 2C", "range error"},      {" ORL A,#300", "44 2C", "range error"},
      {" XRL A,#300", "64 2C", "range error"},      {" ANL 30H,#300", "53 30 2C", "range error"},
      {" ORL 30H,#300", "43 30 2C", "range error"}, {" XRL 30H,#300", "63 30 2C", "range error"},
      {" MOV A,#300", "74 2C", "range error"},      {" MOV R0,#300", "78 2C", "range error"},
      {" MOV @R0,#300", "76 2C", "range error"},    {" MOV 30H,#300", "75 30 2C", "range error"},
      {" ADD A,300", "25 2C", "range error"},       {" ADDC A,300", "35 2C", "range error"},
      {" SUBB A,300", "95 2C", "range error"},      {" ANL A,300", "55 2C", "range error"},
      {" ORL A,300", "45 2C", "range error"},       {" XRL A,300", "65 2C", "range error"},
      {" INC 300", "05 2C", "range error"},         {" DEC 300", "15 2C", "range error"},
      {" DJNZ 300,$", "D5 2C FD", "range error"},   {" PUSH 300", "C0 2C", "range error"},
      {" POP 300", "D0 2C", "range error"},         {" XCH A,300", "C5 2C", "range error"},
      {" MOV A,300", "E5 2C", "range error"},       {" MOV R0,300", "A8 2C", "range error"},
      {" MOV @R0,300", "A6 2C", "range error"},
  };
  Check(checked, 0x0100);
  // The empty error text is the point of these rows: adding a range check at one of these
  // positions would make source lines fail that now assemble. Whether a position checks depends on
  // the instruction as well as the operand kind: a direct byte is cut in CJNE A,300 but reported
  // in DJNZ 300.
  const Case cut[] = {
      {" ADD A,#300", "24 2C", ""},        {" CJNE A,#300,$", "B4 2C FD", ""},
      {" CJNE R0,#300,$", "B8 2C FD", ""}, {" CJNE @R0,#300,$", "B6 2C FD", ""},
      {" CJNE A,300,$", "B5 2C FD", ""},   {" ANL 300,A", "52 2C", ""},
      {" ORL 300,A", "42 2C", ""},         {" XRL 300,A", "62 2C", ""},
      {" ANL 300,#1", "53 2C 01", ""},     {" ORL 300,#1", "43 2C 01", ""},
      {" XRL 300,#1", "63 2C 01", ""},     {" MOV 300,#1", "75 2C 01", ""},
      {" MOV 300,A", "F5 2C", ""},         {" MOV 300,@R0", "86 2C", ""},
      {" MOV 300,R0", "88 2C", ""},        {" MOV 300,C", "92 2C", ""},
      {" MOV 300,400", "85 90 2C", ""},    {" MOV C,300", "A2 2C", ""},
      {" ANL C,300", "82 2C", ""},         {" ANL C,/300", "B0 2C", ""},
      {" ORL C,300", "72 2C", ""},         {" ORL C,/300", "A0 2C", ""},
      {" CLR 300", "C2 2C", ""},           {" CPL 300", "B2 2C", ""},
      {" SETB 300", "D2 2C", ""},          {" JB 300,$", "20 2C FD", ""},
      {" JBC 300,$", "10 2C FD", ""},      {" JNB 300,$", "30 2C FD", ""},
  };
  Check(cut, 0x0100);
}

// Covers backward and forward targets. From 0100H, AHEAD is 0120H - 0103H = 1DH for three-byte
// instructions and 1EH for two-byte ones; LOOP is -3 (FD) or -2 (FE). Bit operands come in three
// shapes: a plain number is the bit address itself (20H stays 20), 2FH.7 is 0FH * 8 + 7 = 7FH, and
// 0E0H.7 is E0H + 7 = E7H. An immediate of -300 is FED4H and is cut to D4.
TEST_F(InstructionsTest, CompareAndDecrementJumps) {
  // Both names have to be in the table before Check runs, because its lines are assembled in pass
  // 2 only.
  Define("LOOP", 0x0100);
  Define("AHEAD", 0x0120);
  const Case cases[] = {
      {" CJNE A,#10H,AHEAD", "B4 10 1D", "", 2},
      {" CJNE R3,#10H,AHEAD", "BB 10 1D", "", 2},
      {" CJNE @R1,#10H,AHEAD", "B7 10 1D", "", 2},
      {" CJNE A,30H,AHEAD", "B5 30 1D", "", 2},
      {" CJNE A,#300,LOOP", "B4 2C FD", "", 2},  // every CJNE immediate is cut
      {" CJNE R0,#-300,LOOP", "B8 D4 FD", "", 2},
      {" CJNE A,300,LOOP", "B5 2C FD", "", 2},
      {" DJNZ R2,LOOP", "DA FE", "", 2},
      {" DJNZ 30H,LOOP", "D5 30 FD", "", 2},
      {" DJNZ 300,LOOP", "D5 2C FD", "range error", 2},
      {" JB 20H,LOOP", "20 20 FD", "", 2},
      {" JBC 2FH.7,LOOP", "10 7F FD", "", 2},
      {" JNB 0E0H.7,LOOP", "30 E7 FD", "", 2},
      {" SJMP LOOP", "80 FE", "", 2},
      {" JZ AHEAD", "60 1E", "", 2},
  };
  Check(cases, 0x0100);
}

// Operand words such as @A+DPTR or AB are matched as text, with blanks allowed between the parts.
// The rows show where a failed match leads. If the opcode is already settled, it is emitted along
// with the error, as in MUL A,B. If the word selects the form, nothing is emitted, as in MOVX
// A,30H. INC DPTRX matches DPTR and leaves X over as "invalid line", whereas INC AB isn't taken as
// A and becomes a direct address with an unknown symbol.
TEST_F(InstructionsTest, FixedWordsAndTheirDepartures) {
  const Case cases[] = {
      {" MOVC A,@A+DPTR", "93", "", 2},
      {" MOVC A,@A+PC", "83", "", 2},
      {" MOVC A , @ A + PC", "83", "", 2},
      {" MOVC A,@A+DPTRX", "", "syntax", -1},
      {" MOVC A,@A+pc", "", "syntax", -1},
      {" MOVC A,@A+", "", "syntax", -1},
      {" MOVX A,@DPTR", "E0", "", 2},
      {" MOVX A, @DPTR", "E0", "", 2},
      {" MOVX @R1,A", "F3", "", 2},
      {" MOVX @DPTR,A", "F0", "", 2},
      {" MOVX @DPTR,B", "F0", "syntax", 2},
      {" MOVX A,@R2", "", "syntax", -1},
      {" MOVX A,30H", "", "syntax", -1},
      {" MOVX 30H,A", "", "syntax", -1},
      {" JMP @A+DPTR", "73", "", 2},
      {" JMP @ A + DPTR", "73", "", 2},
      {" JMP 123H", "73", "syntax", 2},
      {" DIV AB", "84", "", 4},
      {" MUL AB", "A4", "", 4},
      {" MUL A,B", "A4", "syntax", 4},
      {" DIV BA", "84", "syntax", 4},
      {" INC DPTR", "A3", "", 2},
      {" INC DPTRX", "A3", "invalid line", 2},
      {" PUSH 0E0H", "C0 E0", "", 2},
      {" PUSH A", "C0 00", "unknown expression", 2},  // no predefined register names
      {" POP ACC", "D0 00", "unknown expression", 2},
      {" MOV A,B", "E5 00", "unknown expression", 1},
      {" INC A", "04", "", 1},
      {" INC AB", "05 00", "unknown expression", 1},
      {" CLR C", "C3", "", 1},
      {" CLR CY", "C2 00", "unknown expression", 1},
      {" SETB C", "D3", "", 1},
      {" CPL A", "F4", "", 1},
      {" RL A", "23", "", 1},
      {" RL B", "23", "syntax", 1},
      {" SWAP", "C4", "syntax", 1},
      {" DA A", "D4", "", 1},
      {" NOP 5", "00", "invalid line", 1},
      {" RET A", "22", "invalid line", 2},
  };
  Check(cases, 0x0100);
}

// The cycle count shows how far a handler got before it gave up. None of these rows emits bytes,
// yet some have a count, so moving the cycle assignment within a handler changes the result even
// though the bytes stay the same.
TEST_F(InstructionsTest, CyclesAreSetWhenAFormIsChosenOrBeforeTheOperands) {
  const Case cases[] = {
      // These set their cycles before reading the operands.
      {" CJNE 30H,#1,$", "", "syntax", 2},
      {" XCHD A,30H", "", "syntax", 1},
      {" XCHD A,@R2", "", "syntax", 1},
      // These only when a form fits.
      {" ANL 30H,R1", "", "syntax", -1},
      {" XRL 30H,R1", "", "syntax", -1},
      {" ORL 30H,@R0", "", "syntax", -1},
      {" MOVX @R2,A", "", "syntax", -1},
  };
  Check(cases, 0x0100);
}

// Tries each kind of jump at the edge of its reach. A two-byte jump at 0100H counts from 0102H and
// reaches 0082H (-128) to 0181H (+127); one step further, the offset wraps to 7F or 80 and is
// reported. Three-byte jumps count from 0103H, so their first failing forward target is 0183H. An
// undefined relative target yields the offset of the instruction itself, FE or FD, and an
// undefined absolute one yields zero.
TEST_F(InstructionsTest, JumpTargets) {
  const Case at_0100[] = {
      {" SJMP 0100H", "80 FE", "", 2},
      {" JB 20H,0100H", "20 20 FD", "", 2},
      {" SJMP 0181H", "80 7F", ""},
      {" SJMP 0082H", "80 80", ""},
      {" SJMP 0182H", "80 80", "relative jump range"},
      {" SJMP 0081H", "80 7F", "relative jump range"},
      {" CJNE A,#1,0183H", "B4 01 80", "relative jump range"},
      {" DJNZ R0,0081H", "D8 7F", "relative jump range"},
      {" DJNZ 30H,0183H", "D5 30 80", "relative jump range"},
      {" AJMP 07FFH", "E1 FF", ""},
      {" ACALL 0800H", "11 00", "far jump range"},
      {" LJMP 123H", "02 01 23", ""},
      {" LCALL 0FFFFH", "12 FF FF", ""},
      {" SJMP NOWHERE", "80 FE", "unknown expression"},
      {" LJMP NOWHERE", "02 00 00", "unknown expression"},
      {" AJMP NOWHERE", "01 00", "unknown expression"},
      {" JNB 20H.1,NOWHERE", "30 01 FD", "unknown expression"},
  };
  Check(at_0100, 0x0100);
  // An AJMP here ends at 07FFH, so the block is that of the following address, 0800H to 0FFFH, not
  // the one the instruction stands in. 0900H is therefore in reach and 0100H is not. Both encode
  // as 21 00, because only the low 11 bits of a target are stored; the error alone tells them
  // apart.
  const Case at_07fe[] = {
      {" AJMP 0900H", "21 00", "", 2},
      {" AJMP 0100H", "21 00", "far jump range", 2},
      {" ACALL 0FFFH", "F1 FF", "", 2},
  };
  Check(at_07fe, 0x07FE);
}

// L1 isn't known yet when pass 1 meets the jumps, so each one must reserve its final length
// without a target. Three two-byte and five three-byte instructions put L1 at 6 + 15 = 21, or 15H.
// A wrong length in any of them would move L1 and show up in the absolute targets below.
TEST_F(InstructionsTest, ForwardJumpsTakeTheirPlaceholderLengthsInPassOne) {
  auto bytes = Source({" SJMP L1", " AJMP L1", " ACALL L1", " LJMP L1", " LCALL L1", " JB 20H.0,L1",
                       " CJNE A,#1,L1", " DJNZ 30H,L1", "L1: NOP"});
  // The SJMP ends at 0002H, so the offset is 15H - 02H = 13H.
  EXPECT_EQ(bytes[0], "80 13");
  EXPECT_EQ(bytes[1], "01 15");
  EXPECT_EQ(bytes[2], "11 15");
  EXPECT_EQ(bytes[3], "02 00 15");
  EXPECT_EQ(bytes[4], "12 00 15");
  // The JB stands at 000CH and ends at 000FH, which leaves 15H - 0FH = 06H.
  EXPECT_EQ(bytes[5], "20 00 06");
  EXPECT_EQ(bytes[6], "B4 01 03");
  // The DJNZ is directly before L1, so its offset from the next instruction is zero.
  EXPECT_EQ(bytes[7], "D5 30 00");
  EXPECT_EQ(bytes[8], "00");
  EXPECT_EQ(as.diagnostics.ErrorCount, 0u);
}

// The same line is two bytes long in pass 1 and three in pass 2. The form is chosen from the
// operands as each pass reads them, so an undefined symbol can shift the addresses that follow.
TEST_F(InstructionsTest, AnUnknownFirstTermCanChangeTheFormInPassTwo) {
  // Pass 1 reads UNDEF+1 as 1 and takes MOV dir,A; pass 2 stops at UNDEF
  // and meets "+1,A" as the source of MOV dir,dir.
  EXPECT_EQ(Line(" MOV UNDEF+1,A", 1), "F5 01");
  EXPECT_EQ(Line(" MOV UNDEF+1,A", 2), "85 00 00");
  // This is the error of the pass 2 call, the last line assembled.
  EXPECT_EQ(Error(), "unknown expression");
}

// Shows how handlers recover. After a missing comma the next operand is still read, so MOV A R0
// gives E8 plus an error. An operand that isn't recognised as a register is tried as a direct
// address, and a failed expression counts as 0, which is why MOV A,@R2 gives E5 00. In CJNE R1,1,$
// the 1 becomes the target: 0001H - 0103H = FEFEH, cut to FE. In CJNE A,#'x,$ the open constant
// takes in the rest of the line, so the comma and target are missing.
TEST_F(InstructionsTest, BadOperandsGiveTheirMessages) {
  const Case cases[] = {
      // Missing commas.
      {" MOV A R0", "E8", "syntax"},
      {" ADD A #1", "24 01", "syntax"},
      {" MOV 30H 40H", "85 40 30", "syntax"},
      {" CJNE A,#1 $", "B4 01 FD", "syntax"},
      {" JB 20H.0 $", "20 00 FD", "syntax"},
      {" DJNZ R0 $", "D8 FE", "syntax"},
      {" ANL C 20H.0", "82 00", "syntax"},
      {" MOVX @DPTR A", "F0", "syntax"},
      {" MOVC A @A+PC", "83", "syntax"},
      // Extra operands.
      {" MOV A,R0,R1", "E8", "invalid line"},
      {" INC A,R0", "04", "invalid line"},
      {" SJMP $,1", "80 FE", "invalid line"},
      {" CLR A,C", "E4", "invalid line"},
      {" LJMP 1,2", "02 00 01", "invalid line"},
      {" MOV DPTR,#1,2", "90 00 01", "invalid line"},
      // Indirect registers other than R0 and R1, and a bare "@".
      {" MOV A,@R2", "E5 00", "missing or invalid term"},
      {" MOV @R2,A", "F5 00", "missing or invalid term"},
      {" INC @R7", "05 00", "missing or invalid term"},
      {" XCHD A,@R2", "", "syntax"},
      {" MOVX A,@R3", "", "syntax"},
      {" CJNE @R2,#1,$", "", "syntax"},
      {" MOV A,@ R0", "E5 00", "unknown expression"},  // R0 is then a symbol
      {" MOV A,@", "E5 00", "missing or invalid term"},
      {" MOV @,A", "F5 00", "missing or invalid term"},
      {" JMP @", "73", "syntax"},
      {" MOVC A,@", "", "syntax"},
      {" MOVX A,@", "", "syntax"},
      {" MOV R1,@R0", "A9 00", "missing or invalid term", 2},
      // R8 and R9 are symbols.
      {" MOV A,R8", "E5 00", "unknown expression"},
      {" INC R9", "05 00", "unknown expression"},
      {" MOV R8,A", "F5 00", "unknown expression"},
      {" DJNZ R8,$", "D5 00 FD", "unknown expression"},
      {" CJNE R8,#1,$", "", "syntax"},
      // "#" with nothing after it.
      {" MOV A,#", "74 00", "missing or invalid term"},
      {" ADD A,#", "24 00", "missing or invalid term"},
      {" MOV DPTR,#", "90 00 00", "missing or invalid term"},
      {" MOV DPTR,1234H", "90 12 34", "syntax"},
      {" CJNE A,#,$", "B4 00 FD", "missing or invalid term"},
      {" CJNE R1,1,$", "B9 00 FE", "syntax"},  // 1 is then the target
      {" MOV 30H,#", "75 30 00", "missing or invalid term"},
      {" MOV A,", "E5 00", "missing or invalid term"},
      {" MOV A", "E5 00", "syntax"},
      {" MOV", "85 00 00", "missing or invalid term"},
      {" ADD", "25 00", "syntax"},
      {" SJMP", "80 FE", "missing or invalid term"},
      // Register and operand words are upper case only.
      {" MOV a,r0", "85 00 00", "unknown expression"},
      {" MOV A,r0", "E5 00", "unknown expression"},
      {" MOV A,@r0", "E5 00", "unknown expression"},
      {" INC dptr", "05 00", "unknown expression"},
      {" CLR c", "C2 00", "unknown expression"},
      {" DIV ab", "84", "syntax"},
      {" JMP @a+DPTR", "73", "syntax"},
      {" MOVC A,@A+dptr", "", "syntax"},
      {" MOVX a,@DPTR", "", "syntax"},
      {" mov A,R0", "", "unknown opcode"},
      // Character constants need no closing quote; one that is not closed
      // runs to the end of the line.
      {" MOV A,#'x", "74 78", ""},
      {" MOV A,#'x,R0", "74 78", ""},
      {" CJNE A,#'x,$", "B4 78 FD", "syntax"},
      {" MOV A,#'", "74 00", ""},
      {" DB 'AB", "41 42", "string length"},
  };
  Check(cases, 0x0100);
}

// The marker line has one dot for each character already passed, then the rest of the source line
// and the character 11H at the point where it ends.
TEST_F(InstructionsTest, ErrorMarkerStandsWhereTheOperandFailed) {
  Line(" MOV R1,@R0");
  // The nine dots cover everything up to and including "@": the failure is placed at the register
  // name after it.
  EXPECT_EQ(as.diagnostics.MarkerLine, std::string(".........R0\x11"));
  Line(" ADD A #1");
  EXPECT_EQ(as.diagnostics.MarkerLine, std::string("........1\x11"));
  Line(" MOV A,300 ; x");  // the expression has taken the blanks after it
  // Twelve dots reach past the semicolon, although the number that failed ends three characters
  // earlier.
  EXPECT_EQ(as.diagnostics.MarkerLine, std::string("............ x\x11"));
}

// Feeds each mnemonic with operands broken off at awkward places: after a comma, "@", "#", a quote
// or an operator. Only the bounds are checked, not the messages or bytes, since most of these
// combinations make no sense for the mnemonic.
TEST_F(InstructionsTest, NoOperandTextReadsPastTheLine) {
  const char* fragments[] = {
      "",      "@",     "#",      "'",     ",",      "A",   "A,",    "A,@",    "A,#",     "A,@R",
      "@R",    "R",     "C,/",    "C,",    "/",      "@A+", "@A",    "30H,",   "30H,#",   "20H.",
      "A,@A+", "DPTR,", "DPTR,#", "@DPTR", "@DPTR,", "A,'", "A,#'x", "R7,#1,", "@R1,#1,", "A,30H,",
      "-",     "1+",    "1*",     "A,#1,", "$+",     "AB",  "\t",    "A ,\t",  "@R0,",    "R0,",
  };
  // Runs over the handler numbers 0 to 43, so it has to stay equal to kMnemonicCount; a mnemonic
  // added beyond that would not be tried.
  for (int n = 0; n < 44; ++n) {
    for (const char* fragment : fragments) {
      // The line must be no longer than kMaxSourceLine: the padding further down subtracts its
      // size from that limit in unsigned arithmetic, and a longer line would wrap to a huge count.
      std::string line = " " + std::string(InstructionMnemonic(n)) + " " + fragment;
      for (int pass = 1; pass <= 2; ++pass) {
        Line(line, pass, 0x0100);
        // The cursor must stay strictly below the length. A handler that steps over an expected
        // character without checking for the end of the line would fail here.
        EXPECT_LT(as.scanner.Cursor, as.scanner.LineLength) << line;
        // No instruction is longer than three bytes, so a higher count would mean that a handler
        // emitted twice while recovering from an error.
        EXPECT_LE(as.code.ObjectCount, 3u) << line;
      }
      // Also at the very end of the buffer, with no room after the end mark.
      Line(std::string(kMaxSourceLine - line.size(), ' ') + line, 2, 0x0100);
      // The blanks in front bring the line to exactly kMaxSourceLine characters, so its last
      // character is the last one allowed. A read past the end that stays unnoticed in a short
      // line has no spare room here.
      EXPECT_LT(as.scanner.Cursor, as.scanner.LineLength) << line;
    }
  }
}

}  // namespace
}  // namespace assembler
