#pragma once
// The seven directives: DS, ORG, EQU, DB, DW, DI, END.

#include <array>
#include <cstddef>

#include "assembler/object_code.h"

namespace assembler {

// Handler numbers 0 to kDirectiveCount - 1, one per directive.
inline constexpr std::size_t kDirectiveCount = 7;

// Reads the operands after the directive word and emits data bytes or
// changes the state (the location counter, the reservation, a label's
// value, the end of the source).
using DirectiveHandler = void (*)(StatementContext&);

// The directive handlers, indexed by handler number: DS 0, ORG 1, EQU 2,
// DB 3, DW 4, DI 5, END 6.
const std::array<DirectiveHandler, kDirectiveCount>& DirectiveHandlerTable();

}  // namespace assembler
