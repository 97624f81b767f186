#pragma once
// The serial line to the board, as peltix uses it: set up once, then bytes
// sent and received by polling. The Linux implementation is LinuxSerialLine;
// tests give the program a double.

#include <chrono>
#include <cstdint>
#include <string>

namespace terminal {

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // Opens and programs the port. A port that cannot be used is reported by
  // an exception (platform::DeviceError), which ends the program where
  // nobody waits for the port (RunPeltix); one that disappears later by a
  // platform::PortVanished (a DeviceError), after which InitSerial may open
  // it again.
  virtual void InitSerial(const std::string& device, int rate) = 0;
  virtual void SerialSend(std::uint8_t b) = 0;
  virtual bool ByteWaiting() = 0;
  virtual std::uint8_t SerialReceive() = 0;
  // Once the bytes sent have left, one byte that comes within `limit` (0 to
  // 255), or -1.
  virtual int AwaitReply(std::chrono::milliseconds limit) = 0;
  // Waits up to `limit` for a received byte, on a timer (not the processor);
  // true when one is waiting, false when the time is up.
  virtual bool WaitForByte(std::chrono::milliseconds limit) = 0;
};

}  // namespace terminal
