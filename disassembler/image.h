#pragma once
// The memory image that the disassembler works on: the whole 64 KiB address
// space of the 8051's code memory, with the byte at each address and which
// addresses the input gave a byte.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace disassembler {

inline constexpr std::size_t kAddressSpace = 0x10000;

// One flag for every address of the code memory.
using AddressSet = std::bitset<kAddressSpace>;

struct Image {
  std::array<std::uint8_t, kAddressSpace> bytes{};
  AddressSet present;

  void Store(std::uint16_t address, std::uint8_t value) {
    bytes[address] = value;
    present.set(address);
  }
};

}  // namespace disassembler
