#pragma once
// The serial line to the board, as peltix uses it: set up once, then bytes
// sent and received by polling, the modem lines and BREAK. The Linux
// implementation is LinuxSerialLine; tests give the program a double.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/serial_port.h"

namespace terminal {

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // Opens and programs the port. A port that cannot be used is reported by
  // an exception (platform::DeviceError), which ends the program where
  // nobody waits for the port (RunPeltix); one that is not there by a
  // platform::PortMissing; one that disappears later by a
  // platform::PortVanished, after which InitSerial may open it again. A
  // port that comes back must be the one that went: another device at its
  // path is a DeviceError that says why.
  virtual void InitSerial(const std::string& device, const platform::LineFormat& format) = 0;
  virtual void SerialSend(std::uint8_t b) = 0;
  virtual void SendBytes(std::string_view bytes) = 0;
  virtual bool ByteWaiting() = 0;
  virtual std::uint8_t SerialReceive() = 0;
  // Appends the bytes received and waiting (at most what one read gives);
  // never waits.
  virtual void ReceiveBlock(std::string& bytes) = 0;
  // Waits until the bytes sent have left the port.
  virtual void Drain() = 0;
  virtual void SetModemLine(platform::ModemLine line, bool on) = 0;
  virtual bool ModemLineIsOn(platform::ModemLine line) = 0;
  virtual void SendBreak() = 0;
};

}  // namespace terminal
