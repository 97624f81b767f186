#pragma once
// What tells one serial port from another that took its name: the kind of
// device (a USB serial port, a UART, a pseudo-terminal), its name under
// /dev/serial/by-id (maker, model and serial number of a USB adapter), and
// whether another session holds it as its controlling terminal (a shell's
// pseudo-terminal that got the name a pulled one left free). A port that
// comes back is taken only when it is the same port.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/port_list.h"

namespace platform {

enum class PortKind { kNone, kUsb, kUart, kPseudoTerminal, kOtherDevice };

// "a USB serial port", "a UART", ...
std::string_view PortKindName(PortKind kind);

struct PortIdentity {
  PortKind kind = PortKind::kNone;  // kNone: nothing there
  std::string by_id{};              // the name under /dev/serial/by-id, if any
};

PortIdentity IdentifyPort(const std::string& path, const SystemFolders& folders = {});

// A process of another session whose controlling terminal the device at
// `path` is (the session's leader, when it is among them), or 0.
pid_t SessionHolding(const std::string& path, const SystemFolders& folders = {});

// Why the device at `path` now is not the port that was there before: one
// line for the user, or empty when it is the same port.
std::string OtherPortReason(const std::string& path, const PortIdentity& before,
                            const PortIdentity& now);

}  // namespace platform
