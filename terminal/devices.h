#pragma once
// What peltix needs of the machine it runs on: the serial line to the board,
// the keyboard and the text screen. The Linux implementation is LinuxDevices;
// tests give the program doubles.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/console.h"
#include "platform/line_editor.h"

namespace terminal {

class Devices {
 public:
  virtual ~Devices() = default;

  // The serial line. InitSerial opens and programs the port; a port that
  // cannot be used, or that disappears later, is reported by an exception
  // (platform::DeviceError) that ends the program.
  virtual void InitSerial(const std::string& device, int rate) = 0;
  virtual void SerialSend(std::uint8_t b) = 0;
  virtual bool ByteWaiting() = 0;
  virtual std::uint8_t SerialReceive() = 0;
  // One byte within the bounded wait (0 to 255), or -1.
  virtual int AwaitReply() = 0;

  // The keyboard. Keys without a character code come as 0 and the scan code;
  // the end of the input reads as ESC. ReadLine shows the prompt and reads a
  // typed line, which may be cancelled; it sets `line` only for a line.
  virtual bool KeyPressed() = 0;
  virtual std::uint8_t ReadKey() = 0;
  virtual platform::Answer ReadLine(std::string_view prompt, std::string& line) = 0;
  // Blocks until a key or a received byte may be there.
  virtual void WaitForKeyOrByte() = 0;

  // The screen: messages, and bytes from the board (BEL sounds).
  virtual common::Console& Screen() = 0;
  virtual void ShowByte(std::uint8_t c) = 0;
  virtual void HighIntensity() = 0;
  virtual void NormalIntensity() = 0;
};

}  // namespace terminal
