/*
 * Finds the serial ports by walking two folders: the by-id links become the aliases, and the tty
 * class of sysfs, checked against the device nodes, becomes the device list. Both lists are
 * sorted, as a directory is read in no fixed order. A folder that cannot be opened gives an empty
 * list and no error. PortListText only lays out a result it is given and looks nothing up itself.
 */
#include "platform/port_list.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The kinds of serial device, in the order they are listed; only a ttyS may
// be a port without hardware.
struct DeviceKind {
  std::string_view prefix;
  bool may_lack_hardware;
};
// The index in this table is the kind that ParseDeviceName returns and FindDevices sorts by, so
// moving a row changes the order of the list. No prefix is the start of another, so the first
// match decides.
constexpr DeviceKind kKinds[] = {
    {.prefix = "ttyUSB", .may_lack_hardware = false},
    {.prefix = "ttyACM", .may_lack_hardware = false},
    {.prefix = "ttyS", .may_lack_hardware = true},
};

// The kind and number of a device name such as ttyUSB0; false for any other
// name.
bool ParseDeviceName(std::string_view name, std::size_t& kind, unsigned& number) {
  for (std::size_t k = 0; k < std::size(kKinds); ++k) {
    if (!name.starts_with(kKinds[k].prefix)) continue;
    std::string_view digits = name.substr(kKinds[k].prefix.size());
    if (digits.empty()) return false;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The digits must fill the rest of the name and fit an unsigned: ttyS10 gives kind 2 and
    // number 10, while ttySX and ttyS1a are refused.
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    kind = k;
    return true;
  }
  return false;
}

// A ttyS has a UART behind it when sysfs gives it a driver and a known port
// type.
bool HasUart(const fs::path& sys_entry) {
  std::error_code ec;
  // Without a driver the type is not even read, and an entry that cannot be examined counts as
  // having no UART.
  if (!fs::exists(sys_entry / "device" / "driver", ec)) return false;
  std::ifstream type_file(sys_entry / "type");
  int type = -1;
  if (!(type_file >> type)) return true;  // no type told: the driver counts
  return type != 0;
}

std::vector<PortAlias> FindAliases(const fs::path& by_id) {
  std::vector<PortAlias> aliases;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(by_id, ec)) {
    std::error_code link_ec;
    fs::path target = fs::read_symlink(entry.path(), link_ec);
    if (link_ec) continue;
    // A relative target counts from the link's folder: ../../ttyUSB0 in /dev/serial/by-id becomes
    // /dev/ttyUSB0. The steps are resolved as text, so the result is a plain device path.
    if (target.is_relative()) target = (by_id / target).lexically_normal();
    if (!fs::exists(target, link_ec)) continue;  // a link left behind
    aliases.push_back({.path = entry.path().string(), .device = target.string()});
  }
  std::sort(aliases.begin(), aliases.end(),
            [](const PortAlias& a, const PortAlias& b) { return a.path < b.path; });
  return aliases;
}

std::vector<std::string> FindDevices(const SystemFolders& folders) {
  struct Found {
    std::size_t kind;
    unsigned number;
    std::string path;
  };
  std::vector<Found> found;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folders.sys_class_tty, ec)) {
    std::string name = entry.path().filename().string();
    std::size_t kind = 0;
    unsigned number = 0;
    if (!ParseDeviceName(name, kind, number)) continue;
    std::error_code exists_ec;
    // An entry in the tty class alone does not prove that there is hardware; this one check
    // applies to all three kinds, and ttyS must pass HasUart as well.
    if (!fs::exists(entry.path() / "device", exists_ec)) continue;
    if (kKinds[kind].may_lack_hardware && !HasUart(entry.path())) continue;
    fs::path device = fs::path(folders.dev) / name;
    // The path is put together from the sysfs name, so it is listed only if such a node exists for
    // a user to open.
    if (!fs::exists(device, exists_ec)) continue;
    found.push_back({.kind = kind, .number = number, .path = device.string()});
  }
  // Numbers are compared as numbers, which puts ttyS3 before ttyS10; sorting the paths as text
  // would turn them round.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.kind != b.kind ? a.kind < b.kind : a.number < b.number;
  });
  std::vector<std::string> devices;
  for (const Found& f : found) devices.push_back(f.path);
  return devices;
}

}  // namespace

SerialPorts FindSerialPorts(const SystemFolders& folders) {
  return {.aliases = FindAliases(fs::path(folders.dev) / "serial" / "by-id"),
          .devices = FindDevices(folders)};
}

std::string PortListText(const SerialPorts& ports,
                         std::string_view (*note)(std::string_view device)) {
  if (ports.aliases.empty() && ports.devices.empty()) return "no serial port found\n";
  std::string text;
  for (const PortAlias& alias : ports.aliases) text += alias.path + " -> " + alias.device + "\n";
  for (const std::string& device : ports.devices) {
    text += device;
    // The note is asked with the full path, such as /dev/ttyS0, and a null function counts as an
    // empty note, so no empty parentheses are written.
    if (std::string_view said = note != nullptr ? note(device) : ""; !said.empty()) {
      text += " (" + std::string(said) + ")";
    }
    text += "\n";
  }
  return text;
}

}  // namespace platform
