#pragma once
// The listing file: header, the rows of each line, and the symbol table.

#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/assembler_state.h"

namespace assembler {

void WriteListingHeader(Assembler& as);
// The rows of the line just assembled, `address` being its listing address.
void WriteListingRows(Assembler& as, std::uint16_t address);
void WriteSymbolTable(Assembler& as);

// Text pieces that the listing shares with the console's error report.
// A number right-aligned in `width` columns (wider when it has more digits).
void AppendDecimal(std::string& out, std::uint32_t number, std::size_t width = 0);
// A line held with its end mark, written with the end mark as a blank.
void AppendShownLine(std::string& out, std::string_view line);

}  // namespace assembler
