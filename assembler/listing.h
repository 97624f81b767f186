#pragma once
// The listing file: header, the rows of each line, and the symbol table.

#include <cstdint>

#include "assembler/assembler_state.h"

namespace assembler {

void WriteListingHeader(Assembler& as);
// The rows of the line just assembled, `address` being its listing address.
void WriteListingRows(Assembler& as, std::uint16_t address);
void WriteSymbolTable(Assembler& as);

}  // namespace assembler
