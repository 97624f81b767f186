#pragma once
// peltix's devices on Linux: the serial line on a terminal device, keys from
// standard input, the screen on standard output.

#include "platform/console_screen.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"
#include "terminal/serial_line.h"

namespace terminal {

class LinuxSerialLine : public SerialLine {
 public:
  void InitSerial(const std::string& device, int rate) override { port_.Open(device, rate); }
  void SerialSend(std::uint8_t b) override { port_.Send(b); }
  bool ByteWaiting() override { return port_.ByteWaiting(); }
  std::uint8_t SerialReceive() override { return port_.Receive(); }
  int AwaitReply(std::chrono::milliseconds limit) override { return port_.AwaitReply(limit); }
  bool WaitForByte(std::chrono::milliseconds limit) override { return port_.WaitForByte(limit); }

  const platform::SerialPort& Port() const { return port_; }

 private:
  platform::SerialPort port_;
};

class LinuxScreen : public Screen {
 public:
  explicit LinuxScreen(int fd) : screen_(fd) {}

  void Write(std::string_view text) override { screen_.Write(text); }
  void Bell() override { screen_.Bell(); }
  void ShowByte(std::uint8_t c) override { screen_.ShowByte(c); }
  void HighIntensity() override { screen_.HighIntensity(); }
  void NormalIntensity() override { screen_.NormalIntensity(); }
  void EndLine() override { screen_.EndLine(); }
  bool IsTerminal() const override { return screen_.IsTerminal(); }

  platform::ConsoleScreen& TextScreen() { return screen_; }

 private:
  platform::ConsoleScreen screen_;
};

class LinuxKeyInput : public KeyInput {
 public:
  // Keys from `fd`, typed lines echoed on `screen`; WaitForKeyOrByte also
  // watches `line` for a received byte.
  LinuxKeyInput(int fd, LinuxScreen& screen, const LinuxSerialLine& line)
      : keyboard_(fd, screen.TextScreen()), screen_(screen.TextScreen()), line_(line) {}

  bool KeyPressed() override { return keyboard_.KeyPressed(); }
  unsigned char ReadKey() override { return keyboard_.ReadKey(); }
  platform::Answer ReadLine(std::string_view prompt, std::string& line) override {
    // The line editor draws its prompt and line from the first column, so a
    // line the board left unended is ended first; otherwise its redrawing
    // would land beside the board's text.
    if (keyboard_.IsTerminal()) screen_.LeaveLine();
    return keyboard_.ReadLine(prompt, line);
  }
  void WaitForKeyOrByte() override;
  void WaitForKey(std::chrono::milliseconds limit) override;

 private:
  platform::Keyboard keyboard_;
  platform::ConsoleScreen& screen_;
  const LinuxSerialLine& line_;
};

}  // namespace terminal
