#pragma once
// The serial line to the board, as peltix uses it: set up once, then bytes
// sent and received by polling. The Linux implementation is LinuxSerialLine;
// tests give the program a double.

#include <cstdint>
#include <string>

namespace terminal {

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // Opens and programs the port. A port that cannot be used, or that
  // disappears later, is reported by an exception (platform::DeviceError)
  // that ends the program.
  virtual void InitSerial(const std::string& device, int rate) = 0;
  virtual void SerialSend(std::uint8_t b) = 0;
  virtual bool ByteWaiting() = 0;
  virtual std::uint8_t SerialReceive() = 0;
  // One byte within the bounded wait (0 to 255), or -1.
  virtual int AwaitReply() = 0;
};

}  // namespace terminal
