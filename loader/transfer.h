#pragma once
// Writing the memory image to the EPROM simulator on the parallel port, one
// byte per STROBE pulse, and the reset pulse on the INIT line; or to an
// EPROM emulator on a serial port, in frames of whole blocks, with the
// target held in reset meanwhile.

#include <cstddef>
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
// with the strobe pulse of the options' WaitCount. The console line goes
// only with `announce`.
void SendImage(const Devices& devices, const Options& options, const common::MemoryImage& image,
               bool announce = true);
void SendByte(const Devices& devices, const Options& options, std::uint8_t value);
// STROBE active, the wait loop over WaitCount (taken as signed), STROBE
// inactive, the wait loop again.
void StrobePulse(const Devices& devices, const Options& options);
void ResetSimulator(const Devices& devices, bool announce = true);

// The emulator's banner after the opening, with a console line.
void ConnectEmulator(const Devices& devices);
// The image from address 0 to its highest used address, in whole blocks
// (FF where nothing was loaded): :EMUOFF, the saving switched off (on with
// -SAVE), the frames, the chip and :EMUON. On a terminal the console line
// shows how far it has got.
void SendImageToEmulator(const Devices& devices, const Options& options,
                         const common::MemoryImage& image, bool announce = true);
// :EMUOFF, 100 ms, the chip and :EMUON.
void ResetEmulatedTarget(const Devices& devices, const Options& options, bool announce = true);

// The transfer and the reset of the port the devices hold: the emulator,
// else the parallel port; without `announce` no console line tells of them
// (errors still do). SendToTarget gives the number of bytes sent.
std::size_t SendToTarget(const Devices& devices, const Options& options,
                         const common::MemoryImage& image, bool announce = true);
void ResetTarget(const Devices& devices, const Options& options, bool announce = true);

}  // namespace loader
