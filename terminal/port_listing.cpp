#include "terminal/port_listing.h"

#include <string>

#include "terminal/options.h"

namespace terminal {
namespace {

// The -COM option of a standard PC port, told by the device's name: the
// devices listed are those of the machine's device folder, wherever that is.
std::string_view ComNote(std::string_view device) {
  std::string_view name = device.substr(device.rfind('/') + 1);
  return ComPortOf("/dev/" + std::string(name));
}

}  // namespace

bool AsksForPortList(const std::vector<std::string>& words) {
  Options options;
  for (const std::string& word : words) ParseArgument(options, word);
  // A word that cannot be used is told as in a session.
  return options.ListPorts && options.OptionError.empty();
}

std::string PortListing(const platform::SerialPorts& ports) {
  return platform::PortListText(ports, ComNote);
}

}  // namespace terminal
