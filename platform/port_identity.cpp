/*
 * Tells ports apart by asking the system afresh at each call: stat gives the device number, the
 * by-id links give an adapter's name, and /proc gives the process that has a terminal as its
 * controlling one. IdentifyPort gathers the kind and the name into one value. OtherPortReason
 * compares two such values, taken at different times, without touching the system itself.
 * SessionHolding stands apart from both and matches device numbers in the form that /proc prints
 * them.
 */
#include "platform/port_identity.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The kinds of terminal device by their major numbers (the kernel's list of
// devices).
struct MajorKind {
  // Both ends belong to the range: major 143 is still a pseudo-terminal, 144 falls through to
  // kOtherDevice.
  unsigned first;
  unsigned last;
  PortKind kind;
};
constexpr MajorKind kMajors[] = {
    {.first = 188, .last = 188, .kind = PortKind::kUsb},             // ttyUSB
    {.first = 166, .last = 166, .kind = PortKind::kUsb},             // ttyACM
    {.first = 4, .last = 4, .kind = PortKind::kUart},                // ttyS
    {.first = 204, .last = 204, .kind = PortKind::kUart},            // ttyAMA and other UARTs
    {.first = 136, .last = 143, .kind = PortKind::kPseudoTerminal},  // /dev/pts
};

PortKind KindOf(dev_t device) {
  for (const MajorKind& m : kMajors) {
    if (major(device) >= m.first && major(device) <= m.last) return m.kind;
  }
  return PortKind::kOtherDevice;
}

// The by-id name that stands for the file at `path`.
std::string ByIdName(const std::string& path, const SystemFolders& folders) {
  // The files are compared, not the texts, so a path that is itself the by-id link matches just as
  // its tty does. A failed comparison counts as no match.
  for (const PortAlias& alias : FindSerialPorts(folders).aliases) {
    std::error_code ec;
    if (fs::equivalent(alias.path, path, ec)) return fs::path(alias.path).filename().string();
  }
  return "";
}

// The controlling terminal of a process, as /proc/PID/stat tells it (the
// seventh field, the device number in the kernel's encoding), and its
// session; false when the file cannot be read.
bool ReadStat(const fs::path& stat_file, unsigned long& tty, long& session) {
  std::ifstream in(stat_file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may itself hold blanks and parentheses, so the fields are counted from the
  // last closing one. From "7 (a) b) S 1 7 7 34816" the stream reads state S, parent 1, group 7,
  // session 7 and tty 34816.
  std::size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return false;
  std::istringstream fields(text.substr(name_end + 1));
  std::string state;
  long parent = 0, group = 0;
  return static_cast<bool>(fields >> state >> parent >> group >> session >> tty);
}

// The low 8 bits of the minor number stay at the bottom, the major number starts at bit 8, and the
// rest of the minor number moves up to bit 20. Major 136 with minor 300 (0x12C) gives 0x2C +
// 0x8800 + 0x100000 = 0x10882C.
unsigned long EncodedDevice(dev_t device) {
  unsigned long minor_number = minor(device);
  return (minor_number & 0xff) | (static_cast<unsigned long>(major(device)) << 8) |
         ((minor_number & ~0xffUL) << 12);
}

}  // namespace

std::string_view PortKindName(PortKind kind) {
  switch (kind) {
    case PortKind::kNone:
      return "nothing";
    case PortKind::kUsb:
      return "a USB serial port";
    case PortKind::kUart:
      return "a UART";
    case PortKind::kPseudoTerminal:
      return "a pseudo-terminal";
    case PortKind::kOtherDevice:
      return "another device";
  }
  return "";
}

PortIdentity IdentifyPort(const std::string& path, const SystemFolders& folders) {
  PortIdentity identity;
  struct stat st;
  // Any failure of stat, not just a missing file, leaves kNone and an empty name.
  if (::stat(path.c_str(), &st) != 0) return identity;
  // st_rdev has a meaning only for device nodes, so a plain file must not reach KindOf.
  identity.kind = S_ISCHR(st.st_mode) ? KindOf(st.st_rdev) : PortKind::kOtherDevice;
  identity.by_id = ByIdName(path, folders);
  return identity;
}

pid_t SessionHolding(const std::string& path, const SystemFolders& folders) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return 0;
  unsigned long wanted = EncodedDevice(st.st_rdev);
  long own = ::getsid(0);
  pid_t holder = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folders.proc, ec)) {
    std::string name = entry.path().filename().string();
    long pid = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // Only a name that is a number throughout is a process; "self" and "sys" are passed over.
    if (error != std::errc() || end != name.data() + name.size()) continue;
    unsigned long tty = 0;
    long session = 0;
    // A process may end between the listing and this read, which just skips it. The caller's own
    // session does not count as a holder.
    if (!ReadStat(entry.path() / "stat", tty, session) || tty != wanted || session == own) continue;
    if (pid == session) return static_cast<pid_t>(pid);  // the leader
    // Kept as second best while the scan goes on, since the leader may still turn up later in the
    // listing.
    if (holder == 0) holder = static_cast<pid_t>(pid);
  }
  return holder;
}

std::string OtherPortReason(const std::string& path, const PortIdentity& before,
                            const PortIdentity& now) {
  std::string is_back = "serial port " + path + " is back as ";
  if (now.kind != before.kind) {
    return is_back + std::string(PortKindName(now.kind)) + ", not " +
           std::string(PortKindName(before.kind)) + "; still waiting";
  }
  // Without an earlier name there is nothing to compare, so a port of the same kind is accepted
  // even if it now has a name.
  if (!before.by_id.empty() && now.by_id != before.by_id) {
    return is_back +
           (now.by_id.empty() ? "a device without " + before.by_id
                              : now.by_id + ", not " + before.by_id) +
           "; still waiting";
  }
  return "";
}

}  // namespace platform
