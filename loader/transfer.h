#pragma once
// Writing the memory image to the EPROM simulator on the parallel port, one
// byte per STROBE pulse, and the reset pulse on the INIT line; or to an
// EPROM emulator on a serial port, in frames of whole blocks, with the
// target held in reset meanwhile.

#include <cstddef>

#include "loader/loader.h"

namespace loader {

// The emulator's banner after the opening, with a console line.
void ConnectEmulator(const Devices& devices);
// The transfer and the reset of the port the devices hold: the emulator,
// else the parallel port; without `announce` no console line tells of them
// (errors still do). SendToTarget gives the number of bytes sent.
std::size_t SendToTarget(const Devices& devices, const Options& options,
                         const common::MemoryImage& image, bool announce = true);
void ResetTarget(const Devices& devices, const Options& options, bool announce = true);

}  // namespace loader
