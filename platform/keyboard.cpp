#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "common/text_line.h"
#include "platform/clock.h"

namespace platform {

Keyboard::Keyboard(int fd, common::Console& echo)
    : fd_(fd), echo_(echo), mode_(fd), ended_(fd < 0) {}

Keyboard::~Keyboard() = default;

void Keyboard::Decode(unsigned char byte) {
  last_byte_ = std::chrono::steady_clock::now();
  decoder_.Feed(byte, keys_);
  if (decoder_.TakeRejected()) echo_.Bell();
}

void Keyboard::EnsureRaw() {
  if (!raw_ && mode_.IsTerminal()) raw_ = mode_.EnterRaw();
}

int Keyboard::ReadByte(bool wait) {
  if (ended_) return kEnd;
  for (;;) {
    pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
    int r = ::poll(&p, 1, wait ? -1 : 0);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) return kNothing;
    if (r > 0) {
      unsigned char c;
      ssize_t n = ::read(fd_, &c, 1);
      if (n == 1) return c;
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        if (!wait) return kNothing;
        continue;
      }
    }
    // The end of the input, a hung-up terminal or a read error: nobody is
    // left to type.
    ended_ = true;
    return kEnd;
  }
}

void Keyboard::Gather() {
  EnsureRaw();
  for (;;) {
    int c = ReadByte(false);
    if (c >= 0) {
      Decode(static_cast<unsigned char>(c));
      continue;
    }
    if (c == kEnd || (decoder_.Pending() &&
                      std::chrono::steady_clock::now() - last_byte_ >= KeyDecoder::kEscapeWait)) {
      decoder_.Expire(keys_);
    }
    return;
  }
}

bool Keyboard::KeyPressed() {
  if (keys_.empty()) Gather();
  return !keys_.empty() || ended_;
}

unsigned char Keyboard::ReadKey() {
  while (!KeyPressed()) {
    pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
    ::poll(&p, 1, WaitLimitMs());
  }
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
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == '\0') {
      ++i;  // the scan code of an extended key is no key of its own
    } else if (static_cast<unsigned char>(keys_[i]) == kEsc) {
      return true;
    }
  }
  return false;
}

void Keyboard::DropKeys() {
  Gather();
  keys_.clear();
}

void Keyboard::SettleKeys() {
  Gather();
  while (decoder_.Pending() && !ended_) {
    pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
    ::poll(&p, 1, DecodeWaitMs());
    Gather();
  }
}

int Keyboard::WaitLimitMs() const {
  if (ended_ || !keys_.empty()) return 0;
  return DecodeWaitMs();
}

int Keyboard::DecodeWaitMs() const {
  if (ended_ || !decoder_.Pending()) return -1;
  return MillisecondsUntil(last_byte_ + KeyDecoder::kEscapeWait);
}

Answer Keyboard::ReadLine(std::string_view prompt, std::string& line) {
  // Keys typed ahead, before the line was asked for, begin it: those the
  // program has read and those the terminal holds in raw mode (an escape
  // sequence among them is waited for as long as for any key).
  if (raw_) {
    for (;;) {
      int c = ReadByte(false);
      if (c >= 0) {
        Decode(static_cast<unsigned char>(c));
        continue;
      }
      int wait = WaitLimitMs();
      if (c != kNothing || !decoder_.Pending() || wait <= 0) break;
      pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
      ::poll(&p, 1, wait);
    }
  }
  decoder_.Expire(keys_);
  if (mode_.IsTerminal() && !ended_) return ReadEditedLine(prompt, line);
  echo_.Write(prompt);
  return ReadPlainLine(line);
}

namespace {

// Where the first typed line in `keys` ends (after its CR or LF), or the
// end of the keys; the scan code of an extended key is no line end.
std::size_t EndOfFirstLine(const std::string& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0') {
      ++i;
    } else if (keys[i] == '\r' || keys[i] == '\n') {
      return i + 1;
    }
  }
  return keys.size();
}

}  // namespace

Answer Keyboard::ReadEditedLine(std::string_view prompt, std::string& line) {
  // The keys after the line's end stay for whoever reads next.
  std::size_t end = EndOfFirstLine(keys_);
  std::string ahead = keys_.substr(0, end);
  keys_.erase(0, end);
  if (!editor_) editor_ = std::make_unique<LineEditor>(fd_, echo_);
  // The editor sets the terminal up itself, from the settings it had before
  // this program changed them (with the signal keys and the echo off).
  bool was_raw = raw_;
  mode_.HandOver();
  raw_ = false;
  Answer answer = editor_->Read(prompt, ahead, line);
  if (editor_->Ended()) ended_ = true;
  if (was_raw && !ended_) raw_ = mode_.EnterRaw();
  return answer;
}

Answer Keyboard::ReadPlainLine(std::string& line) {
  std::string text;
  bool got_any = !keys_.empty();
  bool complete = false;
  while (!keys_.empty() && !complete) {
    char c = keys_.front();
    keys_.erase(0, 1);
    if (c == '\r' || c == '\n') {
      // CR LF is one line end.
      if (c == '\r' && !keys_.empty() && keys_.front() == '\n') keys_.erase(0, 1);
      complete = true;
    } else if (c == '\b') {
      if (!text.empty()) text.pop_back();
    } else {
      text.push_back(c);
    }
  }
  while (!complete) {
    int c = ReadByte(true);
    if (c < 0) break;
    got_any = true;
    if (c == '\n') break;
    if (c != '\r') text.push_back(static_cast<char>(c));
  }
  if (!got_any) return Answer::kEnded;
  if (text.size() > common::kMaxLineLength) text.resize(common::kMaxLineLength);
  echo_.Write(text);
  echo_.Write("\n");
  line = text;
  return Answer::kLine;
}

}  // namespace platform
