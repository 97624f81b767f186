#pragma once
// The names of the standard 8051's special function registers and of the
// bits of its bit-addressable registers, with their direct and bit
// addresses. The disassembler writes direct and bit addresses by these
// names, and the assembler predefines them from the same table (-SFR).

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace common::sfr {

struct Name {
  std::string_view name;
  std::uint8_t address;  // a direct address (registers) or a bit address (bits)
};

// clang-format off
inline constexpr Name kRegisters[] = {
    {"P0", 0x80},   {"SP", 0x81},   {"DPL", 0x82},  {"DPH", 0x83},  {"PCON", 0x87},
    {"TCON", 0x88}, {"TMOD", 0x89}, {"TL0", 0x8A},  {"TL1", 0x8B},  {"TH0", 0x8C},
    {"TH1", 0x8D},  {"P1", 0x90},   {"SCON", 0x98}, {"SBUF", 0x99}, {"P2", 0xA0},
    {"IE", 0xA8},   {"P3", 0xB0},   {"IP", 0xB8},   {"PSW", 0xD0},  {"ACC", 0xE0},
    {"B", 0xF0},
};

inline constexpr Name kBits[] = {
    // TCON
    {"IT0", 0x88}, {"IE0", 0x89}, {"IT1", 0x8A}, {"IE1", 0x8B},
    {"TR0", 0x8C}, {"TF0", 0x8D}, {"TR1", 0x8E}, {"TF1", 0x8F},
    // SCON
    {"RI", 0x98},  {"TI", 0x99},  {"RB8", 0x9A}, {"TB8", 0x9B},
    {"REN", 0x9C}, {"SM2", 0x9D}, {"SM1", 0x9E}, {"SM0", 0x9F},
    // IE
    {"EX0", 0xA8}, {"ET0", 0xA9}, {"EX1", 0xAA}, {"ET1", 0xAB}, {"ES", 0xAC}, {"EA", 0xAF},
    // IP
    {"PX0", 0xB8}, {"PT0", 0xB9}, {"PX1", 0xBA}, {"PT1", 0xBB}, {"PS", 0xBC},
    // PSW
    {"P", 0xD0},   {"OV", 0xD2},  {"RS0", 0xD3}, {"RS1", 0xD4},
    {"F0", 0xD5},  {"AC", 0xD6},  {"CY", 0xD7},
};
// clang-format on

inline constexpr std::size_t kRegisterCount = std::size(kRegisters);
inline constexpr std::size_t kBitCount = std::size(kBits);
// Registers and bits numbered in one range: registers first.
inline constexpr std::size_t kNameCount = kRegisterCount + kBitCount;

constexpr const Name& NameAt(std::size_t index) {
  return index < kRegisterCount ? kRegisters[index] : kBits[index - kRegisterCount];
}

// For each address, the number of its name in the one range, or -1.
struct AddressMap {
  std::array<std::int8_t, 256> registers{};
  std::array<std::int8_t, 256> bits{};
};

constexpr AddressMap BuildAddressMap() {
  AddressMap map;
  map.registers.fill(-1);
  map.bits.fill(-1);
  for (std::size_t i = 0; i < kRegisterCount; ++i) {
    map.registers[kRegisters[i].address] = static_cast<std::int8_t>(i);
  }
  for (std::size_t i = 0; i < kBitCount; ++i) {
    map.bits[kBits[i].address] = static_cast<std::int8_t>(kRegisterCount + i);
  }
  return map;
}

inline constexpr AddressMap kAddressMap = BuildAddressMap();

// The number of the register at a direct address, or of the bit at a bit
// address, in the one range.
constexpr std::optional<std::size_t> RegisterAt(std::uint8_t address) {
  const int n = kAddressMap.registers[address];
  return n < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(n));
}
constexpr std::optional<std::size_t> BitAt(std::uint8_t address) {
  const int n = kAddressMap.bits[address];
  return n < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(n));
}

// Build-time checks: registers lie in the SFR space (80-FF) and bits in a
// bit-addressable register of the table (an address that is a multiple of 8);
// no address and no name is given twice; every name is an identifier of
// upper-case letters and digits that the assembler keeps whole (at most 8
// characters, a letter first).
constexpr bool ValidName(std::string_view n) {
  if (n.empty() || n.size() > 8 || n[0] < 'A' || n[0] > 'Z') return false;
  for (char c : n) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

constexpr bool TableConsistent() {
  for (std::size_t i = 0; i < kNameCount; ++i) {
    if (!ValidName(NameAt(i).name)) return false;
    for (std::size_t j = i + 1; j < kNameCount; ++j) {
      if (NameAt(i).name == NameAt(j).name) return false;
    }
  }
  for (std::size_t i = 0; i < kRegisterCount; ++i) {
    if (kRegisters[i].address < 0x80) return false;
    for (std::size_t j = i + 1; j < kRegisterCount; ++j) {
      if (kRegisters[i].address == kRegisters[j].address) return false;
    }
  }
  for (std::size_t i = 0; i < kBitCount; ++i) {
    const auto base = static_cast<std::uint8_t>(kBits[i].address & 0xF8);
    if (kBits[i].address < 0x80 || !RegisterAt(base)) return false;
    for (std::size_t j = i + 1; j < kBitCount; ++j) {
      if (kBits[i].address == kBits[j].address) return false;
    }
  }
  return true;
}
static_assert(TableConsistent());

}  // namespace common::sfr
