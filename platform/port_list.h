#pragma once
// The serial ports that exist on this machine: the names under
// /dev/serial/by-id (links that udev makes for USB adapters, named by their
// maker, model and serial number, so that they stay the same whichever tty
// the adapter gets), and the ttyUSB, ttyACM and ttyS devices that have
// hardware behind them. The kernel makes ttyS devices for the standard PC
// ports whether or not a UART answers there; sysfs tells them apart (a port
// without a UART has no driver, or reports the port type 0, unknown). The
// folders are given, so that a test can look at a machine of its own.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SystemFolders {
  std::string dev = "/dev";
  std::string sys_class_tty = "/sys/class/tty";
  std::string proc = "/proc";
};

// A name under /dev/serial/by-id and the device it stands for.
struct PortAlias {
  std::string path;
  std::string device;
};

struct SerialPorts {
  std::vector<PortAlias> aliases;    // by name
  std::vector<std::string> devices;  // ttyUSB, then ttyACM, then ttyS, each by number
};

SerialPorts FindSerialPorts(const SystemFolders& folders = {});

// The ports one a line, for a user to pick one of them: each name under
// /dev/serial/by-id with the device it points to ("NAME -> /dev/ttyUSB0"),
// then each device, followed by its `note` in parentheses where the note
// is not empty (peltix names the -COM option of a PC port); a line that says
// so when there is none.
std::string PortListText(const SerialPorts& ports,
                         std::string_view (*note)(std::string_view device) = nullptr);

}  // namespace platform
