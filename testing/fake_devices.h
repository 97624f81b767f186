#pragma once
// peltix's devices for unit tests: the board is a function that sees every
// byte sent and may queue bytes to be received; keys and typed lines come
// from a script (a line that is a lone ESC cancels the prompt); the screen is
// text, with <hi>, <lo> and <BEL> marking the intensity switches and the bell.
// Waits return at once and are recorded.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/file_system.h"
#include "platform/serial_port.h"
#include "terminal/peltix.h"
#include "testing/fake_board.h"

namespace terminal {

// A line that may also be pulled out: while `present` is false every use
// reports the port as gone, and InitSerial fails `failed_opens` more times
// before the port is back.
class FakeLine : public SerialLine {
 public:
  // Called with every byte sent; may push bytes onto `incoming`.
  std::function<void(std::uint8_t, FakeLine&)> board;
  std::string incoming;  // bytes the board has sent, not yet received
  std::string sent;      // every byte sent to the board
  std::string device;    // as given to InitSerial
  int rate = 0;
  int opens = 0;                                       // calls of InitSerial
  std::vector<std::chrono::milliseconds> waits;        // of WaitForByte
  std::vector<std::chrono::milliseconds> reply_waits;  // of AwaitReply
  bool present = true;
  int failed_opens = 0;

  void InitSerial(const std::string& d, int r) override {
    ++opens;
    device = d;
    rate = r;
    if (!present && failed_opens > 0) {
      --failed_opens;
      throw platform::DeviceError("ERROR: cannot open serial port " + d);
    }
    present = true;
  }
  void SerialSend(std::uint8_t b) override {
    CheckPresent();
    sent.push_back(static_cast<char>(b));
    if (board) board(b, *this);
  }
  bool ByteWaiting() override {
    CheckPresent();
    return !incoming.empty();
  }
  std::uint8_t SerialReceive() override {
    std::uint8_t c = static_cast<std::uint8_t>(incoming.front());
    incoming.erase(0, 1);
    return c;
  }
  int AwaitReply(std::chrono::milliseconds limit) override {
    reply_waits.push_back(limit);
    return ByteWaiting() ? SerialReceive() : -1;
  }
  bool WaitForByte(std::chrono::milliseconds limit) override {
    waits.push_back(limit);
    return ByteWaiting();
  }

  // The port is pulled out, and what it held goes with it; it is back after
  // `failed` more tries of InitSerial.
  void Pull(int failed = 0) {
    present = false;
    failed_opens = failed;
    incoming.clear();
  }

 private:
  void CheckPresent() const {
    if (!present)
      throw platform::PortVanished("ERROR: serial port " + device + " was disconnected");
  }
};

class FakeScreen : public Screen {
 public:
  void Write(std::string_view text) override {
    text_.append(text);
    if (!text.empty()) at_line_start_ = text.back() == '\n';
  }
  void ShowByte(std::uint8_t c) override {
    if (c == kBel) {
      text_.append("<BEL>");
    } else {
      Write(std::string(1, static_cast<char>(c)));
    }
  }
  void HighIntensity() override { text_.append("<hi>"); }
  void NormalIntensity() override { text_.append("<lo>"); }
  void EndLine() override {
    if (!at_line_start_) Write("\n");
  }
  bool IsTerminal() const override { return terminal; }

  bool terminal = false;

  const std::string& Text() const { return text_; }
  void Clear() {
    text_.clear();
    at_line_start_ = true;
  }

 private:
  std::string text_;
  bool at_line_start_ = true;
};

class FakeKeys : public KeyInput {
 public:
  // Typed lines and the prompts are echoed on `screen`, as a terminal does.
  explicit FakeKeys(FakeScreen& screen) : screen_(screen) {}

  std::string typed;                                 // keys still to be typed; lines end with '\n'
  int waits = 0;                                     // calls of WaitForKeyOrByte
  std::vector<std::chrono::milliseconds> key_waits;  // of WaitForKey

  bool KeyPressed() override { return true; }  // the end of the script reads as ESC
  unsigned char ReadKey() override {
    if (typed.empty()) return kEsc;
    std::uint8_t c = static_cast<std::uint8_t>(typed.front());
    typed.erase(0, 1);
    return c;
  }
  platform::Answer ReadLine(std::string_view prompt, std::string& line) override {
    screen_.Write(prompt);
    if (typed.empty()) return platform::Answer::kEnded;
    std::size_t end = typed.find('\n');
    std::string answer = typed.substr(0, end);
    typed.erase(0, end == std::string::npos ? typed.size() : end + 1);
    if (answer == "\x1b") {
      screen_.Line();
      return platform::Answer::kCancelled;
    }
    line = answer;
    screen_.Line(line);
    return platform::Answer::kLine;
  }
  void WaitForKeyOrByte() override { ++waits; }
  void WaitForKey(std::chrono::milliseconds limit) override { key_waits.push_back(limit); }

 private:
  FakeScreen& screen_;
};

// The three doubles together, for a Peltix state, with the files on the
// disk (or any others the test names).
struct FakeDevices {
  FakeScreen screen;
  FakeLine line;
  FakeKeys keys{screen};
  common::PosixFileSystem disk;
  common::FileSystem* files = &disk;

  Devices All() { return {.line = &line, .keys = &keys, .screen = &screen, .files = files}; }
};

// The fake board's monitor of the given kind, answering byte by byte.
inline std::function<void(std::uint8_t, FakeLine&)> BoardOf(BoardKind kind) {
  auto monitor = std::make_shared<BoardMonitor>(kind);
  return [monitor](std::uint8_t b, FakeLine& line) {
    line.incoming += monitor->Receive(std::string(1, static_cast<char>(b)));
  };
}

}  // namespace terminal
