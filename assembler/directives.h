#pragma once
// The seven directives (DS, ORG, EQU, DB, DW, DI, END) and the data items of
// the byte and word lists.

#include <array>

#include "assembler/assembler_state.h"

namespace assembler {

// The directive handlers, indexed by handler number: DS 0, ORG 1, EQU 2,
// DB 3, DW 4, DI 5, END 6.
const std::array<Handler, kDirectiveCount>& DirectiveHandlerTable();

void EmitDbItem(Assembler& as);
void EmitDwItem(Assembler& as);
void EmitDiItem(Assembler& as);

}  // namespace assembler
