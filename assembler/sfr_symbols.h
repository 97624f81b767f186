#pragma once
// The standard 8051 register and bit names for -SFR, from the one table of
// common/sfr_names.h that the disassembler writes its names from.
//
// They stand in a table of their own, beside the source's symbol table:
// the term reader falls back on them only for a name that the source's table
// does not hold. A source that defines one of these names itself (with EQU or
// as a label) therefore has its own definition, in the whole source, as
// without -SFR: no "double defined label", its value wherever the name is
// used (also above the definition, as for any label), and the name in the
// listing's symbol table. Names that the source does not define are never
// listed. Like every symbol they are case-sensitive: ACC is predefined, acc
// is not.

#include "assembler/symbol_table.h"

namespace assembler {

// Enters every name of the table, each with its address as a known value.
void PredefineSfrNames(SymbolTable& predefined);

}  // namespace assembler
