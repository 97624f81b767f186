#include "terminal/port_listing.h"

#include "terminal/options.h"

namespace terminal {

bool AsksForPortList(const std::vector<std::string>& words) {
  Options options;
  for (const std::string& word : words) ParseArgument(options, word);
  // A word that cannot be used is told as in a session.
  return options.ListPorts && options.OptionError.empty();
}

std::string PortListing(const platform::SerialPorts& ports) {
  return platform::PortListText(ports, ComPortOf);
}

}  // namespace terminal
