#include "terminal/serial.h"

#include "terminal/options.h"

namespace terminal {

void InitSerial(const Devices& devices, const Options& options) {
  devices.line->InitSerial(SerialDevicePath(options), options.BaudRate);
}

std::string LineSettings(const Options& options) {
  return std::to_string(options.BaudRate) + " baud, 8N1";
}

void ShowReceived(const Devices& devices) {
  SerialLine& line = *devices.line;
  if (!line.ByteWaiting()) return;
  devices.screen->ShowByte(line.SerialReceive());
}

void ShowReceivedFor(const Devices& devices, std::chrono::milliseconds how_long) {
  using std::chrono::steady_clock;
  auto deadline = steady_clock::now() + how_long;
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
    if (left <= std::chrono::milliseconds::zero()) return;
    if (!devices.line->WaitForByte(left)) return;
    ShowReceived(devices);
  }
}

}  // namespace terminal
