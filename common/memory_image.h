#pragma once
// The memory image that a program reads a hex file or a binary image into:
// the 64 KiB of the 8051's code memory, the byte at each address, which
// addresses were given a byte, the highest of them, and the top above which
// the image takes no byte.
//
// The loader and the converter keep the 32 KiB of the DOS programs: their
// image ends at kTopImageAddress (7FFF), or at the top of a smaller EPROM.
// The disassembler and the assembled images of its round trips take the
// whole address space.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/address_set.h"

namespace common {

// The top of the loader's and the converter's image.
inline constexpr std::uint16_t kTopImageAddress = 0x7FFF;

struct MemoryImage {
  // The bytes; 0 where none was given, until Clear().
  std::array<std::uint8_t, kAddressSpace> Bytes{};
  // The addresses given a byte since the last Clear().
  AddressSet Present{};
  // The highest address given a byte since the last Clear(); 0 when none
  // was.
  std::uint16_t HighestAddress = 0;
  // The highest address that Store takes; Clear() keeps it.
  std::uint16_t Top = 0xFFFF;

  // Every byte FF (an erased EPROM), and no address given a byte yet.
  void Clear() {
    Bytes.fill(0xFF);
    Present.reset();
    HighestAddress = 0;
  }

  // Stores a byte; false (and nothing stored) when the address lies above
  // Top.
  bool Store(std::uint16_t address, std::uint8_t value) {
    if (address > Top) return false;
    Bytes[address] = value;
    Present.set(address);
    if (address > HighestAddress) HighestAddress = address;
    return true;
  }
  // Stores a run of bytes from `address` on; the run must end at Top or
  // before.
  void Store(std::size_t address, std::span<const std::uint8_t> run) {
    std::copy(run.begin(), run.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(address));
    MarkPresent(address, run.size());
  }
  // Counts the `size` bytes from `address` on, which were written into
  // Bytes directly, as given.
  void MarkPresent(std::size_t address, std::size_t size) {
    if (size == 0) return;
    Present.SetRange(address, address + size);
    HighestAddress = std::max(HighestAddress, static_cast<std::uint16_t>(address + size - 1));
  }

  // The number of bytes from address 0 to HighestAddress, which is what the
  // loader and the converter write out.
  std::size_t UsedSize() const { return std::size_t{HighestAddress} + 1; }
};

}  // namespace common
