#include "platform/keyboard.h"

#include "common/text_line.h"

namespace platform {
namespace {

// A bell for each character that the key source rejected.
void RingForRejected(KeySource& source, common::Console& echo) {
  for (int n = source.TakeRejected(); n > 0; --n) echo.Bell();
}

// Where the first of the key codes in `keys` that `wanted` takes stands, or
// npos; the scan code of an extended key (after its 0) is no key of its own.
template <typename Wanted>
std::size_t FindKey(const std::string& keys, Wanted wanted) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0') {
      ++i;
    } else if (wanted(static_cast<unsigned char>(keys[i]))) {
      return i;
    }
  }
  return std::string::npos;
}

// Where the first typed line in `keys` ends (after its CR or LF), or the
// end of the keys.
std::size_t EndOfFirstLine(const std::string& keys) {
  std::size_t end = FindKey(keys, [](unsigned char key) { return key == '\r' || key == '\n'; });
  return end == std::string::npos ? keys.size() : end + 1;
}

// A line from input that is no terminal: the keys read already begin it,
// the bytes of the input go on with it; it is shown on `echo`.
Answer ReadPlainLine(std::string& keys, KeySource& source, common::Console& echo,
                     std::string& line) {
  std::string text;
  bool got_any = !keys.empty();
  bool complete = false;
  while (!keys.empty() && !complete) {
    char c = keys.front();
    keys.erase(0, 1);
    if (c == '\r' || c == '\n') {
      // CR LF is one line end.
      if (c == '\r' && !keys.empty() && keys.front() == '\n') keys.erase(0, 1);
      complete = true;
    } else if (c == '\b') {
      if (!text.empty()) text.pop_back();
    } else {
      text.push_back(c);
    }
  }
  while (!complete) {
    int c = source.ReadByte(true);
    if (c < 0) break;
    got_any = true;
    if (c == '\n') break;
    if (c != '\r') text.push_back(static_cast<char>(c));
  }
  if (!got_any) return Answer::kEnded;
  if (text.size() > common::kMaxLineLength) text.resize(common::kMaxLineLength);
  echo.Write(text);
  echo.Write("\n");
  line = text;
  return Answer::kLine;
}

}  // namespace

Keyboard::Keyboard(int fd, common::Console& echo, TtyCalls& calls)
    : echo_(echo), mode_(fd, calls), source_(fd, calls) {}

Keyboard::~Keyboard() = default;

void Keyboard::EnsureRaw() {
  if (!raw_ && mode_.IsTerminal()) raw_ = mode_.EnterRaw();
}

void Keyboard::Gather() {
  EnsureRaw();
  while (source_.DecodeByte(keys_)) {
  }
  source_.ExpireWhenDue(keys_);
  RingForRejected(source_, echo_);
}

bool Keyboard::KeyPressed() {
  if (keys_.empty()) Gather();
  return !keys_.empty() || source_.Ended();
}

unsigned char Keyboard::ReadKey() {
  while (!KeyPressed()) source_.Await(WaitLimitMs());
  // Once nobody is left to type, every key is ESC.
  if (keys_.empty()) return kEsc;
  unsigned char key = static_cast<unsigned char>(keys_.front());
  keys_.erase(0, 1);
  return key;
}

bool Keyboard::EscTyped() {
  // Without a terminal the keys are a script, all there from the start:
  // none of them is typed while something goes on.
  if (!mode_.IsTerminal()) return false;
  Gather();
  return FindKey(keys_, [](unsigned char key) { return key == kEsc; }) != std::string::npos;
}

void Keyboard::DropKeys() {
  Gather();
  keys_.clear();
}

void Keyboard::SettleKeys() {
  Gather();
  while (source_.Pending() && !source_.Ended()) {
    source_.Await(DecodeWaitMs());
    Gather();
  }
}

int Keyboard::WaitLimitMs() const {
  if (source_.Ended() || !keys_.empty()) return 0;
  return DecodeWaitMs();
}

int Keyboard::DecodeWaitMs() const { return source_.DecodeWaitMs(); }

Answer Keyboard::ReadLine(std::string_view prompt, std::string& line) {
  // Keys typed ahead, before the line was asked for, begin it: those the
  // program has read and those the terminal holds in raw mode (an escape
  // sequence among them is waited for as long as for any key). An ESC still
  // undecided is decided here, before the line editor takes the keys.
  if (raw_) {
    for (;;) {
      if (source_.DecodeByte(keys_)) continue;
      int wait = WaitLimitMs();
      if (source_.Ended() || !source_.Pending() || wait <= 0) break;
      source_.Await(wait);
    }
    RingForRejected(source_, echo_);
  }
  source_.Expire(keys_);
  if (mode_.IsTerminal() && !source_.Ended()) return ReadEditedLine(prompt, line);
  echo_.Write(prompt);
  return ReadPlainLine(keys_, source_, echo_, line);
}

Answer Keyboard::ReadEditedLine(std::string_view prompt, std::string& line) {
  // The keys after the line's end stay for whoever reads next.
  std::size_t end = EndOfFirstLine(keys_);
  std::string ahead = keys_.substr(0, end);
  keys_.erase(0, end);
  if (!editor_) editor_ = std::make_unique<LineEditor>(source_, echo_);
  // The editor sets the terminal up itself, from the settings it had before
  // this program changed them (with the signal keys and the echo off).
  bool was_raw = raw_;
  mode_.HandOver();
  raw_ = false;
  Answer answer = editor_->Read(prompt, ahead, line);
  if (was_raw && !source_.Ended()) raw_ = mode_.EnterRaw();
  return answer;
}

}  // namespace platform
