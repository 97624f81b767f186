#include "terminal/serial.h"

#include "terminal/options.h"

namespace terminal {

void InitSerial(Peltix& p) { p.devices.line->InitSerial(SerialDevicePath(p), p.BaudRate); }

void ShowReceived(Peltix& p) {
  SerialLine& line = *p.devices.line;
  if (!line.ByteWaiting()) return;
  p.devices.screen->ShowByte(line.SerialReceive());
}

}  // namespace terminal
