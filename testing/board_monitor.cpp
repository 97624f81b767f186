#include "testing/board_monitor.h"

#include <algorithm>
#include <cstddef>

#include "common/hex_text.h"

namespace testing_support {
namespace {

constexpr char kAck = 6;
constexpr char kNak = 0x15;

struct KindName {
  std::string_view name;
  BoardKind kind;
};
constexpr KindName kKindNames[] = {
    {.name = "monitor", .kind = BoardKind::kMonitor},
    {.name = "silent", .kind = BoardKind::kSilent},
    {.name = "echo", .kind = BoardKind::kEcho},
    {.name = "intel", .kind = BoardKind::kIntel},
    {.name = "flood", .kind = BoardKind::kFlood},
};

// What a board in disorder sends: NULs, 255s, a screen-clearing escape
// sequence, a title-setting one, a C1 control, BEL.
const std::string kGarbage = std::string("\0\xff\xff\0", 4) +
                             "\x1b[2J\x1b]0;title\x07\x9b"
                             "31m\r\n\b\b\b\x1b[?1049h" +
                             std::string(16, '\xff');

int HexValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    int d = common::HexDigitValue(c);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// Checks a plain-format record: count, blank, address, ":", the data bytes
// each with a blank, and the sum of the data bytes.
bool PlainRecordIsGood(const std::string& r) {
  int count = r.size() >= 2 ? HexValue(std::string_view(r).substr(0, 2)) : -1;
  if (count < 1 || count > 16) return false;
  if (r.size() != 12 + 3 * static_cast<std::size_t>(count)) return false;
  if (r[2] != ' ' || HexValue(std::string_view(r).substr(3, 4)) < 0 || r[7] != ':') return false;
  int sum = 0;
  for (int i = 0; i < count; ++i) {
    std::size_t at = 8 + 3 * static_cast<std::size_t>(i);
    int byte = HexValue(std::string_view(r).substr(at, 2));
    if (byte < 0 || r[at + 2] != ' ') return false;
    sum += byte;
  }
  return HexValue(std::string_view(r).substr(r.size() - 4)) == sum;
}

}  // namespace

std::optional<BoardKind> BoardKindNamed(std::string_view name) {
  for (const KindName& k : kKindNames) {
    if (k.name == name) return k.kind;
  }
  return std::nullopt;
}

std::string BoardMonitor::Receive(std::string_view bytes) {
  std::string answer;
  for (char c : bytes) answer += ReceiveByte(c);
  return answer;
}

std::string BoardMonitor::ReceiveByte(char c) {
  received_.push_back(c);
  switch (kind_) {
    case BoardKind::kSilent:
      return "";
    case BoardKind::kEcho:
      return c == 'h' ? std::string{c, kAck} : std::string(1, c);
    case BoardKind::kIntel:
      return c == '\r' ? "\r\nLOADED\r\n" : "";
    case BoardKind::kFlood:
      return kGarbage;
    case BoardKind::kMonitor:
      break;
  }
  if (!in_record_) {
    if (c != 'h') return "";
    in_record_ = true;
    record_.clear();
    return std::string(1, kAck);
  }
  if (c == ' ') {
    // The record's own blanks are one after the count and one after each
    // data byte; the next one closes the line.
    int count = record_.size() >= 2 ? HexValue(std::string_view(record_).substr(0, 2)) : 0;
    auto blanks = std::count(record_.begin(), record_.end(), ' ');
    if (count < 0) count = 0;
    if (blanks == count + 1) {
      in_record_ = false;
      return std::string(1, PlainRecordIsGood(record_) ? kAck : kNak);
    }
  }
  record_.push_back(c);
  return "";
}

}  // namespace testing_support
