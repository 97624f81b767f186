#pragma once
// Which names the disassembler writes direct and bit addresses by: the
// standard SFR and bit names of common/sfr_names.h. A bit without a name of
// its own is written as base.bit (P1.3, 20H.5), which the assembler reads
// back as the same bit address.

#include <bitset>
#include <cstdint>
#include <optional>

#include "common/sfr_names.h"
#include "disassembler/decoder.h"

namespace disassembler {

// One flag for each name of the table (registers, then bits).
using NameSet = std::bitset<common::sfr::kNameCount>;

// How a bit address is written: by its own name, or as its byte and the
// bit's number in it, the byte by a register name when it has one.
struct BitSpelling {
  std::optional<std::size_t> name;       // the bit's own name
  std::uint8_t byte = 0;                 // without a name: the byte's address ...
  std::optional<std::size_t> byte_name;  // ... or the register's name
  std::uint8_t bit = 0;                  // and the bit's number, 0 to 7
};

// The name of the register at a direct address (none below 80H).
std::optional<std::size_t> DirectName(std::uint8_t address);

BitSpelling SpellBit(std::uint8_t address);

// Adds to `used` every name that the instruction's operands are written by.
void CollectNames(const Decoded& d, NameSet& used);

}  // namespace disassembler
