#pragma once
// A target board's monitor program for tests, as bytes in and bytes out: of
// a chosen kind, it answers what it receives as the download protocol of
// peltix's plain mode asks, or as a board that is silent, echoes, takes Intel
// records or floods the line. No port and no process: BoardSession
// (board_session.h) puts it on a pseudo-terminal, FakeLine (fake_devices.h)
// behind peltix's serial line interface.

#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

enum class BoardKind {
  kMonitor,  // acknowledges "h" and each checked plain record, NAK for a bad one
  kSilent,   // never answers
  kEcho,     // echoes every byte, and acknowledges "h" after its echo
  kIntel,    // takes everything; after the CR that ends a download says "LOADED"
  kFlood,    // answers every byte with a burst of garbage: NULs, 255s, escapes
};

std::optional<BoardKind> BoardKindNamed(std::string_view name);

// What the monitor answers to the bytes it receives.
class BoardMonitor {
 public:
  explicit BoardMonitor(BoardKind kind) : kind_(kind) {}
  std::string Receive(std::string_view bytes);
  const std::string& Received() const { return received_; }

 private:
  std::string ReceiveByte(char c);

  BoardKind kind_;
  std::string received_;
  bool in_record_ = false;
  std::string record_;
};

}  // namespace testing_support
