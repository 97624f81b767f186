#pragma once
// What a user is told when a device (a serial or parallel port) may not be
// opened: the group that owns it and how to join it.

#include <string>

namespace platform {

// For an open that failed with `error_number` (errno) on the device `path`:
// when the error is a lack of permission, a hint in parentheses, led by a
// blank, that names the group owning the device and how to join it; else
// (or when the owner cannot be found, or is the superuser's group, which
// nobody should join for this) nothing.
std::string PermissionHint(const std::string& path, int error_number);

}  // namespace platform
