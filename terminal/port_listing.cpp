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
  if (ports.aliases.empty() && ports.devices.empty()) return "no serial port found\n";
  std::string text;
  for (const platform::PortAlias& alias : ports.aliases) {
    text += alias.path + " -> " + alias.device + "\n";
  }
  for (const std::string& device : ports.devices) {
    text += device;
    if (std::string_view com = ComPortOf(device); !com.empty())
      text += " (" + std::string(com) + ")";
    text += "\n";
  }
  return text;
}

}  // namespace terminal
