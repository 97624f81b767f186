#pragma once
// peltix's devices on Linux: the serial line on a terminal device, keys from
// standard input, the screen on standard output.

#include "platform/console_screen.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"
#include "terminal/devices.h"

namespace terminal {

class LinuxDevices : public Devices {
 public:
  LinuxDevices(int key_fd, int screen_fd);

  void InitSerial(const std::string& device, int rate) override { port_.Open(device, rate); }
  void SerialSend(std::uint8_t b) override { port_.Send(b); }
  bool ByteWaiting() override { return port_.ByteWaiting(); }
  std::uint8_t SerialReceive() override { return port_.Receive(); }
  int AwaitReply() override { return port_.AwaitReply(); }

  bool KeyPressed() override { return keyboard_.KeyPressed(); }
  std::uint8_t ReadKey() override { return keyboard_.ReadKey(); }
  platform::Answer ReadLine(std::string_view prompt, std::string& line) override {
    return keyboard_.ReadLine(prompt, line);
  }
  void WaitForKeyOrByte() override;

  common::Console& Screen() override { return screen_; }
  void ShowByte(std::uint8_t c) override { screen_.ShowByte(c); }
  void HighIntensity() override { screen_.HighIntensity(); }
  void NormalIntensity() override { screen_.NormalIntensity(); }

  platform::ConsoleScreen& TextScreen() { return screen_; }

 private:
  platform::ConsoleScreen screen_;
  platform::Keyboard keyboard_;
  platform::SerialPort port_;
};

}  // namespace terminal
