#pragma once
// -WATCH: each new build of the hex file goes to the target as soon as it
// has been written, without a key.

#include "loader/loader.h"

namespace loader {

// Reads the hex file again, with the same reader and options, into a new
// image. When it reads well, the image goes to the target, which is reset
// (the emulator's transfer is its reset), and one console line with the
// time of day says so. When it does not, one line says why, nothing is
// sent, and the last good image stays, in the loader as in the target.
void SendNewBuild(Loader& ld);

// The time of day on the devices' clock, "HH:MM:SS", as the watch's lines
// begin.
std::string WatchTime(const Devices& devices);

}  // namespace loader
