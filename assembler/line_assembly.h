#pragma once
// Assembly of one source line: label, operation word, end-of-line test,
// object bytes and the one error reporter of the assembler.

#include <cstdint>
#include <string_view>

#include "assembler/assembler_state.h"

namespace assembler {

void AssembleLine(Assembler& as);
void EmitByte(Assembler& as, std::uint16_t value);
void ReportError(Assembler& as, int level, std::string_view message);
void SyntaxError(Assembler& as);

}  // namespace assembler
