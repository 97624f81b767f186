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

// The serial ports as platform::PortListing lists them (simload -LIST
// too), a standard PC port with its -COM option.
std::string PortListing(const platform::SerialPorts& ports);

}  // namespace terminal
