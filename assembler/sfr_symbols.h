#pragma once
// The standard 8051 register and bit names for -SFR, from the one table of
// common/sfr_names.h that the disassembler writes its names from.
//
// They are not symbols of the source: the term reader falls back on them only
// for a name that the source's symbol table does not hold. A source that
// defines one of these names itself (with EQU or as a label) therefore has
// its own definition, in the whole source, as without -SFR: no "double
// defined label", its value wherever the name is used (also above the
// definition, as for any label), and the name in the listing's symbol table.
// Names that the source does not define are never listed. Like every symbol
// they are case-sensitive and significant to 8 characters: ACC is
// predefined, acc is not.

#include <cstdint>
#include <optional>
#include <string_view>

namespace assembler {

// The address (direct or bit) of a predefined name, or none.
std::optional<std::uint16_t> FindSfrName(std::string_view name);

}  // namespace assembler
