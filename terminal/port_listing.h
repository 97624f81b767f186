#pragma once
// peltix -LIST: the serial ports of the machine, one a line, for the user to
// pick the one for -DEV= (or -COM1 to -COM4).

#include <string>
#include <vector>

#include "platform/port_list.h"

namespace terminal {

// True when the words ask for the list (-LIST among them, and no word that
// cannot be used); the program then lists the ports and ends, as with
// --help, without a banner or a port.
bool AsksForPortList(const std::vector<std::string>& words);

// Each name under /dev/serial/by-id with the device it points to
// ("NAME -> /dev/ttyUSB0"), then each device, a standard PC port with its
// -COM option; a line that says so when there is none.
std::string PortListing(const platform::SerialPorts& ports);

}  // namespace terminal
