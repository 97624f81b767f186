#pragma once
// Operand recognisers and the encoders shared by the instruction handlers.
//
// A Match... recogniser looks at the text at Cursor; when its operand stands
// there it steps over it and yields its value, otherwise it fails (leaving
// Cursor as each one describes). An Expect... operation reports "syntax" when
// its operand is absent and lets the caller go on. An Emit... encoder reads
// an address or target expression and appends finished object bytes.

#include <cstdint>

#include "assembler/expressions.h"
#include "assembler/line_context.h"
#include "assembler/object_code.h"
#include "assembler/scanner.h"

namespace assembler {

// R0 .. R7 at Cursor, not followed by a name character; n is the register
// number. Does not skip blanks; Cursor stays on failure.
bool MatchRegister(Scanner& s, int& n);
// Blanks, then MatchRegister.
bool SkipMatchRegister(Scanner& s, int& n);
// Blanks, "@", then R0 or R1 with no blank between; i is 0 or 1. On failure
// the blanks, an "@" and a register after it (@R5) stay consumed.
bool MatchIndirect(Scanner& s, int& i);
// Blanks, then "A" not followed by a name character.
bool MatchAccumulator(Scanner& s);
// MatchAccumulator; "syntax" when the accumulator is absent.
void ExpectAccumulator(LineContext& line);
// Blanks, then "C" not followed by a name character.
bool MatchCarry(Scanner& s);
// "#" (after blanks) and an expression; v is its whole 16-bit value.
bool MatchImmediate(ExprContext& ctx, std::uint16_t& v);
// An expression taken as a direct or bit address: its low 8 bits, without a
// range test.
std::uint8_t ReadDirect(ExprContext& ctx);
// "," after blanks; "syntax" when it is absent.
void ExpectComma(LineContext& line);

// opcode, then a direct address as its whole value ("range error" outside
// -256..255).
void EmitDirect(StatementContext& ctx, std::uint8_t opcode);
// opcode, then a bit address cut to 8 bits.
void EmitBit(StatementContext& ctx, std::uint8_t opcode);
// The low 8 bits of lead, then the offset to a target, counted from the end
// of an instruction of the given length.
void EmitRelative(StatementContext& ctx, std::uint16_t lead, int length);
// Only the offset byte, for an instruction of 3 bytes.
void EmitRelativeOffset(StatementContext& ctx);
// opcode, then a 16-bit target, high byte first.
void EmitLong(StatementContext& ctx, std::uint8_t opcode);
// base with the target's address bits 10-8 in its bits 7-5, then the
// target's low byte; the target must lie in the 2 KiB page of the next
// instruction.
void EmitAbsolute(StatementContext& ctx, std::uint8_t base);

}  // namespace assembler
