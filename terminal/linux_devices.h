#pragma once
// peltix's devices on Linux: the serial line on a terminal device, keys from
// standard input, the screen on standard output.

#include <optional>

#include "platform/console_screen.h"
#include "platform/keyboard.h"
#include "platform/port_identity.h"
#include "platform/serial_port.h"
#include "platform/tty_calls.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"
#include "terminal/serial_line.h"

namespace terminal {

// The port, and what it was when it was first opened, so that a port that
// comes back at its path is taken only when it is the same port: the same
// kind of device with the same name by id, and no terminal that another
// session holds as its own. (A terminal of another session is never taken.)
// The port's system calls are the real ones unless a test hands in its own.
class LinuxSerialLine : public SerialLine {
 public:
  explicit LinuxSerialLine(platform::TtyCalls& calls = platform::SystemTtyCalls()) : port_(calls) {}
  void InitSerial(const std::string& device, const platform::LineFormat& format) override;
  void SerialSend(std::uint8_t b) override { port_.Send(b); }
  void SendBytes(std::string_view bytes) override { port_.Send(bytes); }
  bool ByteWaiting() override { return port_.ByteWaiting(); }
  std::uint8_t SerialReceive() override { return port_.Receive(); }
  void ReceiveBlock(std::string& bytes) override { port_.ReceiveWaiting(bytes); }
  void Drain() override { port_.Drain(); }
  void SetModemLine(platform::ModemLine line, bool on) override { port_.SetModemLine(line, on); }
  bool ModemLineIsOn(platform::ModemLine line) override { return port_.ModemLineIsOn(line); }
  void SendBreak() override { port_.SendBreak(); }

  const platform::SerialPort& Port() const { return port_; }

 private:
  platform::SerialPort port_;
  std::optional<platform::PortIdentity> first_;
};

class LinuxScreen : public Screen {
 public:
  explicit LinuxScreen(int fd) : screen_(fd) {}

  void Write(std::string_view text) override { screen_.Write(text); }
  void Bell() override { screen_.Bell(); }
  void ShowByte(std::uint8_t c) override { screen_.ShowByte(c); }
  void ShowBytes(std::string_view bytes) override { screen_.ShowBytes(bytes); }
  void HighIntensity() override { screen_.HighIntensity(); }
  void NormalIntensity() override { screen_.NormalIntensity(); }
  void EndLine() override { screen_.EndLine(); }
  bool IsTerminal() const override { return screen_.IsTerminal(); }
  void Hold() override { screen_.Hold(); }
  void Release() override { screen_.Release(); }

  platform::ConsoleScreen& TextScreen() { return screen_; }

 private:
  platform::ConsoleScreen screen_;
};

class LinuxKeyInput : public KeyInput {
 public:
  // Keys from `fd`, typed lines echoed on `screen`; WaitForKeyOrByte also
  // watches `line` for a received byte. The waits are polls of `calls`.
  LinuxKeyInput(int fd, LinuxScreen& screen, const LinuxSerialLine& line,
                platform::TtyCalls& calls = platform::SystemTtyCalls())
      : keyboard_(fd, screen.TextScreen()),
        screen_(screen.TextScreen()),
        line_(line),
        calls_(calls) {}

  bool KeyPressed() override { return keyboard_.KeyPressed(); }
  unsigned char ReadKey() override { return keyboard_.ReadKey(); }
  platform::Answer ReadLine(std::string_view prompt, std::string& line) override {
    // The line editor draws its prompt and line from the first column, so a
    // line the board left unended is ended first; otherwise its redrawing
    // would land beside the board's text.
    if (keyboard_.IsTerminal()) screen_.LeaveLine();
    return keyboard_.ReadLine(prompt, line);
  }
  bool EscTyped() override { return keyboard_.EscTyped(); }
  void DropKeys() override { keyboard_.DropKeys(); }
  void SettleKeys() override { keyboard_.SettleKeys(); }
  void WaitForKeyOrByte(std::chrono::milliseconds limit) override;
  void WaitForKey(std::chrono::milliseconds limit) override;

 private:
  platform::Keyboard keyboard_;
  platform::ConsoleScreen& screen_;
  const LinuxSerialLine& line_;
  platform::TtyCalls& calls_;
};

}  // namespace terminal
