#include "loader/transfer.h"

#include <string>

namespace loader {

void SendImage(const Devices& devices, const Options& options, const common::MemoryImage& image) {
  devices.console->Write("putting RAM data to EPROM-SIMULATOR ..(" +
                         std::to_string(image.UsedSize()) + " BYTES)");
  for (std::size_t a = 0; a < image.UsedSize(); ++a) SendByte(devices, options, image.Bytes[a]);
  devices.port->Flush();
  devices.console->Line(" written");
}

void SendByte(const Devices& devices, const Options& options, std::uint8_t value) {
  devices.port->WriteData(value);
  StrobePulse(devices, options);
}

void StrobePulse(const Devices& devices, const Options& options) {
  const auto wait = static_cast<std::int16_t>(options.WaitCount);
  devices.port->WriteControl(kStrobeActive);
  devices.clock->WaitLoop(wait);
  devices.port->WriteControl(kIdle);
  devices.clock->WaitLoop(wait);
}

void ResetSimulator(const Devices& devices) {
  devices.port->WriteControl(kInitActive);
  devices.console->Line("RESET");
  devices.port->Delay(kResetMilliseconds);
  devices.port->WriteControl(kIdle);
  devices.port->Flush();
}

}  // namespace loader
