#pragma once
// Descriptors 0, 1 and 2 are a program's standard input, output and error.
// A program started with one of them closed (`quarbo errs -gnu 2>&-`) would
// be given that number for the first file it opens, and what it meant for
// the closed stream (error lines, say) would land in that file. So every
// program first opens the null device on each of the three that is closed.

namespace platform {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Opens `null_device` for reading on descriptor 0 and for writing on 1 and 2,
// on each of them that is closed; the open ones stay as they are. False when
// it cannot be opened, so that the program ends before it opens anything
// that could take one of the numbers.
bool OpenStandardDescriptors(const char* null_device = "/dev/null");

}  // namespace platform
