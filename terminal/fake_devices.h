#pragma once
// Devices for unit tests of peltix: the board is a function that sees every
// byte sent and may queue bytes to be received; keys and typed lines come
// from a script (a line that is a lone ESC cancels the prompt); the screen is
// text, with <hi>, <lo> and <BEL> marking the intensity switches and the bell.

#include <functional>
#include <memory>
#include <string>

#include "testing/console_doubles.h"
#include "terminal/devices.h"
#include "terminal/fake_board.h"
#include "terminal/peltix.h"

namespace terminal {

class FakeDevices : public Devices {
 public:
  // Called with every byte sent; may push bytes onto `incoming`.
  std::function<void(std::uint8_t, FakeDevices&)> board;
  std::string incoming;  // bytes the board has sent, not yet received
  std::string sent;      // every byte sent to the board
  std::string keys;      // keys still to be typed; lines end with '\n'
  std::string device;    // as given to InitSerial
  int rate = 0;
  int waits = 0;         // calls of WaitForKeyOrByte
  common::StringConsole screen;

  void InitSerial(const std::string& d, int r) override {
    device = d;
    rate = r;
  }
  void SerialSend(std::uint8_t b) override {
    sent.push_back(static_cast<char>(b));
    if (board) board(b, *this);
  }
  bool ByteWaiting() override { return !incoming.empty(); }
  std::uint8_t SerialReceive() override {
    std::uint8_t c = static_cast<std::uint8_t>(incoming.front());
    incoming.erase(0, 1);
    return c;
  }
  int AwaitReply() override { return ByteWaiting() ? SerialReceive() : -1; }

  bool KeyPressed() override { return true; }  // the end of the script reads as ESC
  std::uint8_t ReadKey() override {
    if (keys.empty()) return kEsc;
    std::uint8_t c = static_cast<std::uint8_t>(keys.front());
    keys.erase(0, 1);
    return c;
  }
  platform::Answer ReadLine(std::string_view prompt, std::string& line) override {
    screen.Write(prompt);
    if (keys.empty()) return platform::Answer::kEnded;
    std::size_t end = keys.find('\n');
    std::string typed = keys.substr(0, end);
    keys.erase(0, end == std::string::npos ? keys.size() : end + 1);
    if (typed == "\x1b") {
      screen.Line();
      return platform::Answer::kCancelled;
    }
    line = typed;
    screen.Line(line);  // as a terminal echoes it
    return platform::Answer::kLine;
  }
  void WaitForKeyOrByte() override { ++waits; }

  common::Console& Screen() override { return screen; }
  void ShowByte(std::uint8_t c) override {
    if (c == kBel) {
      screen.Write("<BEL>");
    } else {
      screen.Write(std::string(1, static_cast<char>(c)));
    }
  }
  void HighIntensity() override { screen.Write("<hi>"); }
  void NormalIntensity() override { screen.Write("<lo>"); }
};

// The fake board's monitor of the given kind, answering byte by byte.
inline std::function<void(std::uint8_t, FakeDevices&)> BoardOf(BoardKind kind) {
  auto monitor = std::make_shared<BoardMonitor>(kind);
  return [monitor](std::uint8_t b, FakeDevices& d) {
    d.incoming += monitor->Receive(std::string(1, static_cast<char>(b)));
  };
}

}  // namespace terminal
