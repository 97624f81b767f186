#pragma once
// peltix's devices for unit tests: the board is a function that sees every
// byte sent and may queue bytes to be received; keys and typed lines come
// from a script (a line that is a lone ESC cancels the prompt); the screen is
// text, with <hi>, <lo> and <BEL> marking the intensity switches and the bell.
// Time is a virtual clock: a wait that nothing ends passes its whole length
// at once, a byte sent takes `byte_time` to leave, and a drain lets that
// time pass.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/file_system.h"
#include "platform/posix_file_system.h"
#include "platform/serial_port.h"
#include "terminal/peltix.h"
#include "testing/board_monitor.h"
#include "testing/port_double.h"

namespace testing_support {

// A line that may also be pulled out: while `present` is false every use
// reports the port as gone, and InitSerial finds it missing `failed_opens`
// more times before the port is back.
class FakeLine : public terminal::SerialLine {
 public:
  using Time = testing_support::VirtualClock::Time;

  explicit FakeLine(testing_support::VirtualClock* clock = nullptr) : clock_(clock) {}

  // Called with every byte sent; may push bytes onto `incoming`.
  std::function<void(std::uint8_t, FakeLine&)> board;
  std::string incoming;  // bytes the board has sent, not yet received
  std::string sent;      // every byte sent to the board
  std::string device;    // as given to InitSerial
  platform::LineFormat format{};
  int rate = 0;
  int opens = 0;  // calls of InitSerial
  bool present = true;
  int failed_opens = 0;
  // The message of the DeviceError of the next opens (a port in use, say),
  // while not empty.
  std::string open_error;
  std::size_t block_limit = 4096;  // the most one read gives
  // The time each byte takes to leave, and when each byte sent has left.
  std::chrono::microseconds byte_time{0};
  std::vector<Time> left;
  int drains = 0;
  // The modem lines, each change with its time ("DTR off at 100 ms"), and
  // the BREAKs.
  bool has_modem_lines = true;
  bool dtr = true;
  bool rts = true;
  std::vector<std::string> modem_changes;
  int breaks = 0;

  void InitSerial(const std::string& d, const platform::LineFormat& f) override {
    ++opens;
    device = d;
    format = f;
    rate = f.baud;
    if (!present && failed_opens > 0) {
      --failed_opens;
      throw platform::PortMissing("ERROR: cannot open serial port " + d +
                                  ": No such file or directory");
    }
    if (!open_error.empty()) throw platform::DeviceError(open_error);
    present = true;
  }
  void SerialSend(std::uint8_t b) override {
    char c = static_cast<char>(b);
    SendBytes(std::string_view(&c, 1));
  }
  void SendBytes(std::string_view bytes) override {
    CheckPresent();
    for (char c : bytes) {
      sent.push_back(c);
      Time at = clock_ != nullptr ? clock_->Now() : Time{};
      if (!left.empty() && left.back() > at) at = left.back();
      left.push_back(at + byte_time);
      if (board) board(static_cast<std::uint8_t>(c), *this);
    }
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
  void ReceiveBlock(std::string& bytes) override {
    CheckPresent();
    std::size_t n = std::min(block_limit, incoming.size());
    bytes.append(incoming, 0, n);
    incoming.erase(0, n);
  }
  void Drain() override {
    CheckPresent();
    ++drains;
    if (clock_ != nullptr && !left.empty()) clock_->PassTo(left.back());
  }
  void SetModemLine(platform::ModemLine line, bool on) override {
    CheckModemLines(line);
    (line == platform::ModemLine::kDtr ? dtr : rts) = on;
    std::string at = clock_ != nullptr ? std::to_string(clock_->Elapsed().count() / 1000) : "0";
    modem_changes.push_back(std::string(line == platform::ModemLine::kDtr ? "DTR" : "RTS") +
                            (on ? " on" : " off") + " at " + at + " ms");
  }
  bool ModemLineIsOn(platform::ModemLine line) override {
    CheckModemLines(line);
    return line == platform::ModemLine::kDtr ? dtr : rts;
  }
  void SendBreak() override {
    CheckPresent();
    ++breaks;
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
  void CheckModemLines(platform::ModemLine line) const {
    CheckPresent();
    if (!has_modem_lines) {
      throw platform::DeviceError("ERROR: serial port " + device + " has no modem lines (" +
                                  (line == platform::ModemLine::kDtr ? "DTR" : "RTS") + ")");
    }
  }

  testing_support::VirtualClock* clock_;
};

class FakeScreen : public terminal::Screen {
 public:
  void Write(std::string_view text) override {
    Count();
    text_.append(text);
    if (!text.empty()) at_line_start_ = text.back() == '\n';
  }
  void ShowByte(std::uint8_t c) override {
    if (c == terminal::kBel) {
      Count();
      text_.append("<BEL>");
    } else {
      Write(std::string(1, static_cast<char>(c)));
    }
  }
  void ShowBytes(std::string_view bytes) override {
    bool held = holding_;
    Count();
    holding_ = true;
    for (char c : bytes) ShowByte(static_cast<std::uint8_t>(c));
    holding_ = held;
  }
  void HighIntensity() override { text_.append("<hi>"); }
  void NormalIntensity() override { text_.append("<lo>"); }
  void EndLine() override {
    if (!at_line_start_) Write("\n");
  }
  bool IsTerminal() const override { return terminal; }
  void Bell() override { text_.append("<BEL>"); }
  void Hold() override { holding_ = true; }
  void Release() override {
    holding_ = false;
    ++writes;
  }

  bool terminal = false;
  // The writes a screen would make: each call, but one for all that is held.
  int writes = 0;

  const std::string& Text() const { return text_; }
  void Clear() {
    text_.clear();
    at_line_start_ = true;
  }

 private:
  void Count() {
    if (!holding_) ++writes;
  }

  std::string text_;
  bool at_line_start_ = true;
  bool holding_ = false;
};

// The keys of a person who types `typed` at once and each of the `later`
// bursts when the program next waits (a wait that ends so takes no time).
// Once all is typed, the person types ESC whenever a key is asked for.
class FakeKeys : public terminal::KeyInput {
 public:
  // Typed lines and the prompts are echoed on `screen`, as a terminal does.
  explicit FakeKeys(FakeScreen& screen, testing_support::VirtualClock* clock = nullptr)
      : screen_(screen), clock_(clock) {}

  std::string typed;  // keys typed and not yet read; lines end with '\n'
  std::deque<std::string> later;
  // Once all is typed, the person types nothing more (not even ESC), and
  // every wait passes its whole time.
  bool stays = false;
  int waits = 0;                                     // calls of WaitForKeyOrByte
  std::vector<std::chrono::milliseconds> key_waits;  // of WaitForKey

  bool KeyPressed() override { return !typed.empty() || (later.empty() && !stays); }
  unsigned char ReadKey() override {
    if (typed.empty()) return terminal::kEsc;
    std::uint8_t c = static_cast<std::uint8_t>(typed.front());
    typed.erase(0, 1);
    return c;
  }
  platform::Answer ReadLine(std::string_view prompt, std::string& line) override {
    screen_.Write(prompt);
    if (typed.empty()) TypeLater();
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
  bool EscTyped() override {
    for (std::size_t i = 0; i < typed.size(); ++i) {
      if (typed[i] == '\0') {
        ++i;
      } else if (static_cast<std::uint8_t>(typed[i]) == terminal::kEsc) {
        return true;
      }
    }
    return false;
  }
  void DropKeys() override { typed.clear(); }
  void SettleKeys() override {}
  void WaitForKeyOrByte(std::chrono::milliseconds limit) override {
    ++waits;
    Wait(limit);
  }
  void WaitForKey(std::chrono::milliseconds limit) override {
    key_waits.push_back(limit);
    Wait(limit);
  }

 private:
  bool TypeLater() {
    if (later.empty()) return false;
    typed += later.front();
    later.pop_front();
    return true;
  }
  void Wait(std::chrono::milliseconds limit) {
    if (!TypeLater() && clock_ != nullptr && limit > std::chrono::milliseconds::zero())
      clock_->Pass(limit);
  }

  FakeScreen& screen_;
  testing_support::VirtualClock* clock_;
};

// The three doubles together, for a Peltix state, with the files on the
// disk (or any others the test names) and a virtual clock.
struct FakeDevices {
  testing_support::VirtualClock clock;
  FakeScreen screen;
  FakeLine line{&clock};
  FakeKeys keys{screen, &clock};
  platform::PosixFileSystem disk;
  common::FileSystem* files = &disk;

  terminal::Devices All() {
    return {.line = &line, .keys = &keys, .screen = &screen, .files = files, .clock = &clock};
  }
};

// The fake board's monitor of the given kind, answering byte by byte.
inline std::function<void(std::uint8_t, FakeLine&)> BoardOf(BoardKind kind) {
  auto monitor = std::make_shared<BoardMonitor>(kind);
  return [monitor](std::uint8_t b, FakeLine& line) {
    line.incoming += monitor->Receive(std::string(1, static_cast<char>(b)));
  };
}

}  // namespace testing_support
