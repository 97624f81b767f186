#pragma once
// Writing the memory image to the EPROM simulator on the parallel port, one
// byte per STROBE pulse, and the reset pulse on the INIT line.

#include <cstdint>

#include "loader/loader.h"

namespace loader {

// Control register values: bit 0 drives STROBE (active when set), bit 2 INIT
// (active when clear); every other bit stays 0.
inline constexpr std::uint8_t kStrobeActive = 0x05;
inline constexpr std::uint8_t kIdle = 0x04;
inline constexpr std::uint8_t kInitActive = 0x00;
inline constexpr unsigned kResetMilliseconds = 100;

// Sends the image from address 0 to its highest used address, each byte
// with the strobe pulse of the options' WaitCount.
void SendImage(const Devices& devices, const Options& options, const common::MemoryImage& image);
void SendByte(const Devices& devices, const Options& options, std::uint8_t value);
// STROBE active, the wait loop over WaitCount (taken as signed), STROBE
// inactive, the wait loop again.
void StrobePulse(const Devices& devices, const Options& options);
void ResetSimulator(const Devices& devices);

}  // namespace loader
