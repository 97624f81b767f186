#include "terminal/serial.h"

#include "platform/clock.h"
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
  auto deadline = std::chrono::steady_clock::now() + how_long;
  for (;;) {
    int left = platform::MillisecondsUntil(deadline);
    if (left == 0) return;
    if (!devices.line->WaitForByte(std::chrono::milliseconds(left))) return;
    ShowReceived(devices);
  }
}

}  // namespace terminal
