#include "terminal/reception.h"

#include <algorithm>

#include "common/hex_text.h"
#include "terminal/session_log.h"

namespace terminal {
namespace {

// "HH:MM:SS.mmm ", the local time of day at the start of a line.
std::string TimeStamp(std::chrono::milliseconds time_of_day) {
  auto ms = static_cast<unsigned long long>(time_of_day.count()) % (24ULL * 3600000);
  auto digits = [](unsigned long long value, int count) {
    std::string text(static_cast<std::size_t>(count), '0');
    for (int i = count - 1; i >= 0; --i, value /= 10)
      text[static_cast<std::size_t>(i)] += value % 10;
    return text;
  };
  return digits(ms / 3600000, 2) + ":" + digits(ms / 60000 % 60, 2) + ":" +
         digits(ms / 1000 % 60, 2) + "." + digits(ms % 1000, 3) + " ";
}

constexpr std::uint8_t kBs = 8;
// The longest unended line that is drawn again after a message; a longer one
// fills the screen with itself and is left as it stands.
constexpr std::size_t kLongestRow = 4096;
constexpr int kHexPerRow = 16;

// Moves the column of the board's line as the screen does for `c`; true at
// a line feed, where a new row begins (a terminal goes one line down in the
// same column; a transcript starts a line).
bool MoveColumn(ShownState& s, std::uint8_t c, bool terminal) {
  switch (c) {
    case kBel:
      break;
    case kLf:
      s.row_start = terminal ? s.column : 0;
      s.column = s.row_start;
      return true;
    case kCr:
      s.column = 0;
      break;
    case kBs:
      if (s.column > 0) --s.column;
      break;
    default:
      ++s.column;
      break;
  }
  return false;
}

void ClearRow(ShownState& s) {
  s.row.clear();
  s.row_too_long = false;
}

// Gives up the board's unended line once it is too long to draw again.
void LimitRow(ShownState& s) {
  if (s.row.size() > kLongestRow) {
    s.row.clear();
    s.row_too_long = true;
  }
}

// Adds what was shown to the board's unended line.
void KeepInRow(ShownState& s, std::string_view shown) {
  if (s.row_too_long) return;
  s.row.append(shown);
  LimitRow(s);
}

// What the screen is given for one block: bytes to show as the board's,
// with text (timestamps, the hex view) between them, and what the board's
// unended line holds as it goes.
class ScreenText {
 public:
  ScreenText(Screen& screen, ShownState& shown) : screen_(screen), shown_(shown) {}

  void Byte(std::uint8_t c) {
    bytes_.push_back(static_cast<char>(c));
    if (MoveColumn(shown_, c, screen_.IsTerminal())) {
      ClearRow(shown_);
    } else if (c != kBel) {
      KeepInRow(shown_, std::string_view(reinterpret_cast<const char*>(&c), 1));
    }
  }
  void Text(std::string_view text) {
    Flush();
    screen_.Write(text);
    if (!text.empty() && text.back() == '\n') {
      ClearRow(shown_);
      shown_.row_start = shown_.column = 0;
      return;
    }
    shown_.column += static_cast<int>(text.size());
    KeepInRow(shown_, text);
  }
  void Flush() {
    screen_.ShowBytes(bytes_);
    bytes_.clear();
  }

 private:
  Screen& screen_;
  ShownState& shown_;
  std::string bytes_;
};

// Bytes as the line-end mapping shows them: one or two.
std::string_view Mapped(LineEnds map, const std::uint8_t& c) {
  static constexpr char kCrLf[] = "\r\n";
  if ((map == LineEnds::kLfAsCrLf && c == kLf) || (map == LineEnds::kCrAsCrLf && c == kCr)) {
    return std::string_view(kCrLf, 2);
  }
  return std::string_view(reinterpret_cast<const char*>(&c), 1);
}

// Looks for ExpectText in what came, across the ends of the blocks.
void Match(Peltix& p, std::string_view bytes) {
  const std::string& text = p.options.ExpectText;
  if (text.empty() || p.run.Expected) return;
  std::string& tail = p.shown.expect_tail;
  tail.append(bytes);
  if (tail.find(text) != std::string::npos) {
    p.run.Expected = true;
    tail.clear();
    return;
  }
  if (tail.size() >= text.size()) tail.erase(0, tail.size() - (text.size() - 1));
}

// Keeps the board's line as it stands after `bytes`, shown as they are.
void FollowRow(ShownState& s, std::string_view bytes, bool terminal) {
  std::size_t row_begins = 0;
  bool new_row = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (MoveColumn(s, static_cast<std::uint8_t>(bytes[i]), terminal)) {
      row_begins = i + 1;
      new_row = true;
    }
  }
  if (new_row) ClearRow(s);
  if (s.row_too_long) return;
  for (char c : bytes.substr(row_begins)) {
    if (c != static_cast<char>(kBel)) s.row.push_back(c);
  }
  LimitRow(s);
}

// Shows the bytes in the view chosen; from the board, they are also logged
// (with the time before each line that begins, with -TIME) and matched.
void Present(Peltix& p, std::string_view bytes, bool from_board) {
  if (bytes.empty()) return;
  const Options& o = p.options;
  if (!o.HexView && !o.Timestamps && o.Map == LineEnds::kAsReceived) {
    // The bytes as they came, in one piece: what a flood costs.
    p.devices.screen->ShowBytes(bytes);
    FollowRow(p.shown, bytes, p.devices.screen->IsTerminal());
    if (!from_board) return;
    p.shown.at_line_start = bytes.back() == '\n';
    if (p.devices.log != nullptr) p.devices.log->Put(bytes);
    Match(p, bytes);
    return;
  }
  ShownState& s = p.shown;
  Screen& screen = *p.devices.screen;
  std::string stamp;
  auto time_stamp = [&]() -> const std::string& {
    if (stamp.empty()) stamp = TimeStamp(p.devices.clock->TimeOfDay());
    return stamp;
  };
  std::string logged;
  ScreenText out(screen, s);
  screen.Hold();
  for (char ch : bytes) {
    auto c = static_cast<std::uint8_t>(ch);
    std::string_view mapped = Mapped(o.Map, c);
    bool stamped = from_board && o.Timestamps && s.at_line_start;
    if (stamped) logged += time_stamp();
    if (from_board) logged.push_back(ch);
    if (o.HexView) {
      if (from_board) {
        std::string text;
        if (s.hex_offset % kHexPerRow == 0) {
          if (o.Timestamps) text += time_stamp();
          text += common::HexWord(static_cast<std::uint16_t>(s.hex_offset >> 16)) +
                  common::HexWord(static_cast<std::uint16_t>(s.hex_offset)) + "  ";
        }
        text += common::HexByte(c) + " ";
        if (++s.hex_offset % kHexPerRow == 0) text += "\n";
        out.Text(text);
      }
    } else {
      for (char m : mapped) {
        if (stamped) {
          out.Text(time_stamp());
          stamped = false;
        }
        out.Byte(static_cast<std::uint8_t>(m));
        if (from_board) s.at_line_start = m == '\n';
      }
    }
    if (from_board && o.HexView) s.at_line_start = mapped.back() == '\n';
  }
  out.Flush();
  screen.Release();
  if (from_board) {
    if (p.devices.log != nullptr) p.devices.log->Put(logged);
    Match(p, bytes);
  }
}

}  // namespace

void ShowReceived(Peltix& p) {
  std::string bytes;
  p.devices.line->ReceiveBlock(bytes);
  Present(p, bytes, true);
}

void TakeReply(Peltix& p, std::uint8_t byte) {
  std::string bytes(1, static_cast<char>(byte));
  if (p.devices.log != nullptr) p.devices.log->Put(bytes);
  Match(p, bytes);
}

void EchoKey(Peltix& p, std::uint8_t byte) {
  if (!p.options.LocalEcho || p.options.HexView) return;
  Present(p, std::string_view(reinterpret_cast<const char*>(&byte), 1), false);
}

void ShowNotice(Peltix& p, const std::vector<std::string>& lines) {
  Screen& screen = *p.devices.screen;
  screen.EndLine();
  for (const std::string& line : lines) screen.Line(line);
  const ShownState& s = p.shown;
  if (s.row_too_long || (s.row.empty() && s.row_start == 0)) return;
  screen.Hold();
  screen.Write(std::string(static_cast<std::size_t>(s.row_start), ' '));
  screen.ShowBytes(s.row);
  screen.Release();
}

void StartView(Peltix& p) {
  ShownState& s = p.shown;
  ClearRow(s);
  s.row_start = s.column = 0;
  s.hex_offset = 0;
}

Arrival AwaitByte(Peltix& p, std::chrono::steady_clock::time_point deadline) {
  SerialLine& line = *p.devices.line;
  KeyInput& keys = *p.devices.keys;
  platform::Clock& clock = *p.devices.clock;
  for (;;) {
    if (line.ByteWaiting()) return Arrival::kByte;
    if (keys.EscTyped()) return Arrival::kEsc;
    auto now = clock.Now();
    if (now >= deadline) return Arrival::kTimeUp;
    // A wait without an end is taken a minute at a time.
    keys.WaitForKeyOrByte(std::min<std::chrono::milliseconds>(
        std::chrono::ceil<std::chrono::milliseconds>(deadline - now), std::chrono::minutes(1)));
  }
}

bool ShowReceivedFor(Peltix& p, std::chrono::milliseconds how_long) {
  auto deadline = p.devices.clock->Now() + how_long;
  for (;;) {
    switch (AwaitByte(p, deadline)) {
      case Arrival::kByte:
        ShowReceived(p);
        break;
      case Arrival::kTimeUp:
        return true;
      case Arrival::kEsc:
        return false;
    }
  }
}

}  // namespace terminal
