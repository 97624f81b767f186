// What the analysis finds in images written as sources: where code starts
// (the vectors it takes and those it leaves), the jump tables and code
// pointers of the forms compilers and programmers write, code that nothing
// reaches, and text. Each image is also disassembled and assembled again.
#include "disassembler/analysis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/round_trip.h"
#include "testing/source_assembly.h"

namespace disassembler {
namespace {

// The SFR and bit names the sources use.
constexpr std::string_view kNames = R"(
SP      EQU 81H
DPL     EQU 82H
DPH     EQU 83H
TMOD    EQU 89H
P1      EQU 90H
ACC     EQU 0E0H
B       EQU 0F0H
EA      EQU 0AFH
)";

std::unique_ptr<common::MemoryImage> ImageOf(std::string_view source) {
  auto assembled = std::make_unique<testing_support::AssembledImage>(
      testing_support::AssembleSource(std::string(kNames) + std::string(source)));
  EXPECT_EQ(assembled->error_count, 0u) << assembled->console;
  return std::make_unique<common::MemoryImage>(assembled->image);
}

struct Result {
  std::unique_ptr<common::MemoryImage> image;
  std::unique_ptr<Findings> found;
};

// Analyses the image of `source` and checks that its disassembly gives the
// same bytes back, with the same hints.
Result Analyse(std::string_view source, const AnalysisRules& rules = {}) {
  Result r{.image = ImageOf(source), .found = std::make_unique<Findings>()};
  Analyze(*r.image, rules, *r.found);
  testing_support::RoundTrip back = testing_support::DisassembleAndAssemble(
      *r.image, rules.binary_image ? InputFormat::kBinary : InputFormat::kIntelHex, true,
      rules.entries, {.origin = rules.origin, .vectors = rules.vectors});
  EXPECT_EQ(back.problem, "") << back.source;
  return r;
}

// The interrupt handlers of the sources below: a timer tick in place at
// 000B, and the reset's code that enables interrupts (or not).
constexpr std::string_view kEnables = " SETB EA\n";

TEST(Vectors, TakenWhereTheyHoldAJumpRetiOrAHandler) {
  const std::string source = std::string(R"(
        ORG 0
        LJMP MAIN
        ORG 3
        RETI               ; unused
        ORG 0BH
        PUSH 0E0H          ; a handler in place
        INC 30H
        POP 0E0H
        RETI
        ORG 13H
        LJMP TIMER1        ; a jump to the handler
        ORG 1BH
        AJMP TIMER1
        ORG 23H
        DB 0FFH,0FFH       ; nothing
        ORG 2BH
        RETI               ; the 8052's timer 2
        ORG 40H
MAIN:   MOV TMOD,#1
)") + std::string(kEnables) + R"(
LOOP:   SJMP LOOP
TIMER1: CPL P1.0
        RETI
)";
  Result r = Analyse(source);
  EXPECT_EQ(r.found->Entries, (std::vector<std::uint16_t>{0x0000, 0x0003, 0x000B, 0x0013, 0x001B}));
  EXPECT_TRUE(r.found->Code[0x000D]) << "the handler in place";
  EXPECT_FALSE(r.found->Code[0x0023]);
  EXPECT_FALSE(r.found->Code[0x002B]) << "002B is no vector of the 8051";
  Result with_8052 = Analyse(source, {.vectors = {0x002B}});
  EXPECT_EQ(with_8052.found->Entries.back(), 0x002B);
}

// The forms a table takes where the vectors would be, in a program that
// enables interrupts or not.
TEST(Vectors, NotTakenInTablesNorWithoutInterrupts) {
  // A table that the code reads covers 0023, whose bytes 80 1B look like
  // SJMP 0040; the code at 0041 is reached by a call.
  Result table = Analyse(std::string(R"(
        ORG 0
        LJMP MAIN
        ORG 20H
TABLE:  DB 1,2,3,80H,1BH,6,7,8,9,10,11,12
        ORG 30H
MAIN:   MOV DPTR,#TABLE
        MOV A,R0
        MOVC A,@A+DPTR
)") + std::string(kEnables) +
                         R"(
        LCALL CODE
        SJMP MAIN
        DB 0A5H
CODE:   MOV P1,A
        RET
)");
  EXPECT_EQ(table.found->Entries, std::vector<std::uint16_t>{0x0000});
  EXPECT_FALSE(table.found->Code[0x0023]);
  EXPECT_FALSE(table.found->Code[0x0040]);
  EXPECT_TRUE(table.found->DataRefs[0x0020]);
  // A sine table at 0003 in a program that never enables interrupts: its
  // bytes hold jumps (80), RETI (32) and more.
  Result sine = Analyse(R"(
        ORG 0
        LJMP MAIN
SINE:   DB 80H,0B1H,0DAH,0F5H,0FFH,0F5H,0DAH,0B1H,80H,4FH,26H,0BH,01H,0BH,26H,4FH
        DB 80H,32H,32H,32H,80H,02H,21H,00H,22H,80H,0FEH,01H,02H,03H,04H,05H
MAIN:   MOV A,R7
        ANL A,#0FH
        MOV DPTR,#SINE
        MOVC A,@A+DPTR
        MOV P1,A
        SJMP MAIN
)");
  EXPECT_EQ(sine.found->Entries, std::vector<std::uint16_t>{0x0000});
  for (std::uint16_t v : {0x0003, 0x000B, 0x0013, 0x001B}) {
    EXPECT_FALSE(sine.found->Code[v]) << std::hex << v;
  }
  EXPECT_TRUE(sine.found->DataRefs[0x0003]) << "the MOVC base is the table";
}

TEST(Vectors, FromTheOriginOfTheVectorTable) {
  const std::string source = R"(
        ORG 2000H
        LJMP MAIN
        ORG 200BH
        LJMP TICK
        ORG 2040H
MAIN:   SETB EA
        SJMP MAIN
TICK:   RETI
)";
  // Without -ORG, the vector table of an image without a byte at 0000 is
  // at its lowest address.
  Result r = Analyse(source);
  EXPECT_EQ(r.found->Entries, (std::vector<std::uint16_t>{0x2000, 0x200B}));
  Result given = Analyse(source, {.origin = 0x2000});
  EXPECT_EQ(given.found->Entries, r.found->Entries);
  // A binary image of a chip that holds the code from 2000H on: FF below.
  auto padded = ImageOf(source);
  for (std::uint16_t a = 0; a < 0x2000; ++a) padded->Store(a, 0xFF);
  auto f = std::make_unique<Findings>();
  Analyze(*padded, {.binary_image = true}, *f);
  EXPECT_EQ(f->Entries, (std::vector<std::uint16_t>{0x2000, 0x200B}));
  EXPECT_TRUE(f->Code.NextSet(0) == 0x2000) << "the unprogrammed FF bytes are no code";
}

// sdcc's switch: the bound check, then the target's low and high bytes read
// with MOVC A,@A+PC from two tables after JMP @A+DPTR.
TEST(JumpTables, LowAndHighBytesReadFromTwoTables) {
  Result r = Analyse(R"(
        ORG 0
        MOV A,R6
        MOV R7,A
        ADD A,#0FFH-4
        JNC OK
        LJMP OTHER
OK:     MOV A,R7
        ADD A,#LOW-$-3
        MOVC A,@A+PC
        MOV DPL,A
        MOV A,R7
        ADD A,#HIGH-$-3
        MOVC A,@A+PC
        MOV DPH,A
        CLR A
        JMP @A+DPTR
LOW:    DB C0-C0/256*256,C1-C1/256*256,C2-C2/256*256,C3-C3/256*256,C4-C4/256*256
HIGH:   DB C0/256,C1/256,C2/256,C3/256,C4/256
C0:     INC R0
C1:     INC R1
C2:     INC R2
C3:     LJMP OTHER
        ORG 300H
C4:     INC R4
OTHER:  RET
)");
  const Findings& f = *r.found;
  for (std::uint16_t c : {0x0021, 0x0022, 0x0023, 0x0024, 0x0300}) {
    EXPECT_TRUE(f.Code[c]) << std::hex << c;
  }
  ASSERT_EQ(f.Tables.count(0x0017), 1u);
  EXPECT_EQ(f.Tables.at(0x0017).count, 5);
  EXPECT_EQ(f.Tables.at(0x0017).partner, 0x001C);
  EXPECT_EQ(f.Form[0x001C], DataForm::kHighBytes);
  EXPECT_EQ(f.Uses.at(0x000A).part, AddressPart::kFromPc);
}

TEST(JumpTables, TablesOfJumpsAndTheirBounds) {
  struct Case {
    const char* name;
    std::string source;
    std::vector<std::uint16_t> code;      // must be found
    std::vector<std::uint16_t> not_code;  // must not
  } cases[] = {
      {"AJMPs, A doubled, bounded by CJNE and JNC",
       R"(
        ORG 0
        MOV A,R5
        CJNE A,#3,CHECK
CHECK:  JNC OUT
        RL A
        MOV DPTR,#TABLE
        JMP @A+DPTR
TABLE:  AJMP T0
        AJMP T1
        AJMP T2
        DB 0FFH,0FFH
T0:     INC R0
T1:     INC R1
T2:     INC R2
OUT:    RET
)",
       {0x000B, 0x000D, 0x000F, 0x0013, 0x0014, 0x0015},
       {0x0011, 0x0012}},
      {"LJMPs, A tripled, without a bound: up to the first that is no jump",
       R"(
        ORG 0
        MOV A,R5
        MOV B,#3
        MUL AB
        MOV DPTR,#TABLE
        JMP @A+DPTR
TABLE:  LJMP T0
        LJMP T1
        DB 0,0,0
T0:     INC R0
T1:     RET
)",
       {0x0009, 0x000C, 0x0012, 0x0013},
       {0x000F, 0x0010}},
      {"pushed low and high bytes of a word table, then RET",
       R"(
        ORG 0
        MOV A,R5
        ANL A,#1
        RL A
        MOV R7,A
        MOV DPTR,#TABLE
        MOVC A,@A+DPTR
        PUSH 0E0H
        MOV A,R7
        INC A
        MOVC A,@A+DPTR
        PUSH 0E0H
        RET
TABLE:  DB T0-T0/256*256,T0/256,T1-T1/256*256,T1/256
T0:     INC R0
T1:     RET
)",
       {0x0015, 0x0016},
       {0x0011, 0x0013}},
      {"a code pointer: MOV DPTR,#fn, then CLR A and JMP @A+DPTR",
       R"(
        ORG 0
        MOV DPTR,#FN
        CLR A
        JMP @A+DPTR
        DB 0A5H
FN:     INC R0
        RET
)",
       {0x0006, 0x0007},
       {}},
      {"a code pointer called through a helper that pushes DPTR and returns",
       R"(
        ORG 0
        MOV DPTR,#FN
        LCALL HELPER
        SJMP $
HELPER: PUSH 82H
        PUSH 83H
        RET
FN:     INC R0
        RET
)",
       {0x000D, 0x000E},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = Analyse(c.source);
    for (std::uint16_t a : c.code) EXPECT_TRUE(r.found->Code[a]) << std::hex << a;
    for (std::uint16_t a : c.not_code) EXPECT_FALSE(r.found->Code[a]) << std::hex << a;
  }
}

// sdcc's call through a table of function pointers, low byte first: the
// index doubled, the table's address added, each byte read with MOVC, and
// the pointer called through the helper CLR A; JMP @A+DPTR.
TEST(CodePointers, ATableOfFunctionsCalledThroughAHelper) {
  Result r = Analyse(R"(
        ORG 0
LOOP:   MOV A,R7
        MOV B,#2
        MUL AB
        ADD A,#TABLE-TABLE/256*256
        MOV DPL,A
        MOV A,#TABLE/256
        ADDC A,B
        MOV DPH,A
        CLR A
        MOVC A,@A+DPTR
        MOV R5,A
        INC DPTR
        CLR A
        MOVC A,@A+DPTR
        MOV DPH,A
        MOV DPL,R5
        LCALL CALL
        INC R7
        SJMP LOOP
CALL:   CLR A
        JMP @A+DPTR
F0:     MOV P1,#0
        RET
F1:     MOV P1,#1
        RET
TABLE:  DI F0,F1
MSG:    DB 'Hello',0
)");
  const Findings& f = *r.found;
  EXPECT_TRUE(f.Code[0x0021]);
  EXPECT_TRUE(f.Code[0x0025]);
  ASSERT_EQ(f.Tables.count(0x0029), 1u);
  EXPECT_EQ(f.Tables.at(0x0029).form, DataForm::kWordsLowFirst);
  EXPECT_EQ(f.Tables.at(0x0029).count, 2) << "the text after it is no code address";
  EXPECT_EQ(f.Tables.at(0x0029).use, Table::Use::kCalls);
  EXPECT_EQ(f.Uses.at(0x0005).part, AddressPart::kLow);
  EXPECT_EQ(f.Uses.at(0x0009).part, AddressPart::kHigh);
}

// A gap is tried from its start, after each run taken, and where a table
// or MOV DPTR points.
TEST(Unreached, RoutinesThatNothingCallsAndDataThatStaysData) {
  Result r = Analyse(R"(
        ORG 0
        MOV DPTR,#ENTRY   ; passed to USED, which might call it
        LCALL USED
        SJMP $
USED:   MOV A,#1
        RET
UNUSED: MOV R0,#30H       ; nothing calls it
        LCALL USED
        MOV @R0,A
        RET
ZEROS:  DB 0,0,0,0,0,0,0,0
ENTRY:  MOV A,SP          ; a routine that ends in a jump to another
        ADD A,#0FEH
        MOV R0,A
        MOV A,@R0
        MOV P1,A
        LJMP USED
        DB 1,2,3,22H
)");
  const Findings& f = *r.found;
  EXPECT_TRUE(f.RunStarts[0x000B]);
  EXPECT_TRUE(f.Unreached[0x0010]);
  for (std::uint16_t a = 0x0012; a < 0x001A; ++a) EXPECT_FALSE(f.Unreached[a]) << std::hex << a;
  EXPECT_TRUE(f.RunStarts[0x001A]) << "after data, six instructions at least";
  EXPECT_FALSE(f.Unreached[0x0025]) << "a run after data that is too short";
  EXPECT_TRUE(f.CodeRefs[0x001A]) << "MOV DPTR names a routine";
}

TEST(Text, StringsThatEndAsTextEndsAndPointersToThem) {
  Result r = Analyse(R"(
        ORG 0
        MOV DPTR,#TEXTS
        MOV B,#80H
        LCALL PRINT
        SJMP $
PRINT:  RET
TEXTS:  DB S1-S1/256*256,S1/256,80H,S2-S2/256*256,S2/256,80H
        DB 'AB'           ; bytes of a table before the text
S1:     DB 'READY',0
S2:     DB 'Firmware V1.07',0DH,0AH,0
        DB 'ABC',1
)");
  const Findings& f = *r.found;
  EXPECT_TRUE(f.DataRefs[0x000C]) << "MOV DPTR with B = 80H: a pointer to the code memory";
  ASSERT_EQ(f.Tables.count(0x000C), 1u);
  EXPECT_EQ(f.Tables.at(0x000C).form, DataForm::kPointers);
  EXPECT_EQ(f.Tables.at(0x000C).count, 2);
  EXPECT_EQ(f.Form[0x0012], DataForm::kBytes) << "split off the text that a pointer names";
  EXPECT_EQ(f.Form[0x0014], DataForm::kText);
  EXPECT_TRUE(f.DataRefs[0x001A]);
  EXPECT_EQ(f.Form[0x002A], DataForm::kText) << "the 0 after CR LF";
  EXPECT_EQ(f.Form[0x002B], DataForm::kBytes) << "too short, and no line end after it";
}

// MOV DPTR,#addr that is an address of the external data memory, or a
// number, gets no label; one that the code reads with MOVC does.
TEST(DataLabels, OnlyWhereDptrIsAnAddressOfTheCodeMemory) {
  Result r = Analyse(R"(
        ORG 0
        MOV DPTR,#DATA1
        MOVX @DPTR,A
        MOV DPTR,#DATA2
        LCALL WAIT
        MOV DPTR,#DATA3
        CLR A
        MOVC A,@A+DPTR
        SJMP $
WAIT:   RET
DATA1:  DB 1
DATA2:  DB 2
DATA3:  DB 3
)");
  const Findings& f = *r.found;
  EXPECT_FALSE(f.Uses.count(0x0000));
  EXPECT_FALSE(f.Uses.count(0x0004));
  ASSERT_TRUE(f.Uses.count(0x000A));
  EXPECT_EQ(f.Uses.at(0x000A).target, 0x0014);
}

}  // namespace
}  // namespace disassembler
