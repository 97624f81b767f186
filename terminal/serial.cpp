#include "terminal/serial.h"

#include "terminal/options.h"

namespace terminal {

void InitSerial(Peltix& p) { p.devices.line->InitSerial(SerialDevicePath(p), p.BaudRate); }

std::string LineSettings(const Peltix& p) { return std::to_string(p.BaudRate) + " baud, 8N1"; }

void ShowReceived(Peltix& p) {
  SerialLine& line = *p.devices.line;
  if (!line.ByteWaiting()) return;
  p.devices.screen->ShowByte(line.SerialReceive());
}

void ShowReceivedFor(Peltix& p, std::chrono::milliseconds how_long) {
  using std::chrono::steady_clock;
  auto deadline = steady_clock::now() + how_long;
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
    if (left <= std::chrono::milliseconds::zero()) return;
    if (!p.devices.line->WaitForByte(left)) return;
    ShowReceived(p);
  }
}

}  // namespace terminal
