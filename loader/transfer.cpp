#include "loader/transfer.h"

#include <string>

namespace loader {

void SendImage(Loader& ld) {
  ld.console->Write("putting RAM data to EPROM-SIMULATOR ..(" +
                    std::to_string(ld.Image.UsedSize()) + " BYTES)");
  for (std::size_t a = 0; a < ld.Image.UsedSize(); ++a) SendByte(ld, ld.Image.Bytes[a]);
  ld.port->Flush();
  ld.console->Line(" written");
}

void SendByte(Loader& ld, std::uint8_t value) {
  ld.port->WriteData(value);
  StrobePulse(ld);
}

void StrobePulse(Loader& ld) {
  const auto wait = static_cast<std::int16_t>(ld.WaitCount);
  ld.port->WriteControl(kStrobeActive);
  ld.clock->WaitLoop(wait);
  ld.port->WriteControl(kIdle);
  ld.clock->WaitLoop(wait);
}

void ResetSimulator(Loader& ld) {
  ld.port->WriteControl(kInitActive);
  ld.console->Line("RESET");
  ld.port->Delay(kResetMilliseconds);
  ld.port->WriteControl(kIdle);
  ld.port->Flush();
}

}  // namespace loader
