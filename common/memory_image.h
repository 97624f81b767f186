#pragma once
// The 32 KiB memory image of the loader and the converter: the bytes for the
// addresses 0000 to 7FFF as the hex file sets them, which of them the file
// set, and the highest address that received a byte.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace common {

inline constexpr std::size_t kImageSize = 0x8000;
inline constexpr std::uint16_t kTopImageAddress = 0x7FFF;

struct MemoryImage {
  std::array<std::uint8_t, kImageSize> Bytes{};
  // Highest address stored to since the last Clear(); 0 when none was.
  std::uint16_t HighestAddress = 0;
  // The addresses stored to since the last Clear().
  std::bitset<kImageSize> Loaded;
  // The highest address that Store takes: 7FFF, or the top of a smaller
  // EPROM. Clear() keeps it.
  std::uint16_t Top = kTopImageAddress;

  // Every byte FF (an erased EPROM), and no address used yet.
  void Clear() {
    Bytes.fill(0xFF);
    Loaded.reset();
    HighestAddress = 0;
  }

  // Stores a byte; false (and nothing stored) when the address lies above
  // Top.
  bool Store(std::uint16_t address, std::uint8_t value) {
    if (address > Top) return false;
    Bytes[address] = value;
    Loaded.set(address);
    if (address > HighestAddress) HighestAddress = address;
    return true;
  }

  // The number of bytes from address 0 to HighestAddress, which is what the
  // programs write out.
  std::size_t UsedSize() const { return std::size_t{HighestAddress} + 1; }
};

}  // namespace common
