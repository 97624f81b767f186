#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "common/text_line.h"

namespace platform {

Keyboard::Keyboard(int fd, common::Console& echo) : fd_(fd), echo_(echo), mode_(fd) {}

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
      // A terminal in line mode reads nothing for the end-of-file key; a
      // terminal that is gone says so with POLLHUP.
      if (n == 0 && mode_.IsTerminal() && !raw_ && (p.revents & POLLHUP) == 0) return kEofKey;
    }
    // The end of the input, a hung-up terminal or a read error: nobody is
    // left to type.
    ended_ = true;
    return kEnd;
  }
}

bool Keyboard::KeyPressed() {
  EnsureRaw();
  while (keys_.empty()) {
    int c = ReadByte(false);
    if (c >= 0) {
      decoder_.Feed(static_cast<unsigned char>(c), keys_);
      last_byte_ = std::chrono::steady_clock::now();
      continue;
    }
    if (c == kEnd) {
      decoder_.Expire(keys_);
      if (keys_.empty()) keys_.push_back(static_cast<char>(kEsc));
    } else if (decoder_.Pending() &&
               std::chrono::steady_clock::now() - last_byte_ >= KeyDecoder::kEscapeWait) {
      decoder_.Expire(keys_);
    }
    break;
  }
  return !keys_.empty();
}

unsigned char Keyboard::ReadKey() {
  while (!KeyPressed()) {
    pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
    ::poll(&p, 1, WaitLimitMs());
  }
  unsigned char key = static_cast<unsigned char>(keys_.front());
  keys_.erase(0, 1);
  return key;
}

int Keyboard::WaitLimitMs() const {
  if (ended_ || !keys_.empty()) return 0;
  if (!decoder_.Pending()) return -1;
  auto left = KeyDecoder::kEscapeWait - (std::chrono::steady_clock::now() - last_byte_);
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool Keyboard::ReadLine(std::string& line) {
  line.clear();
  // Keys typed ahead, before the line was asked for, begin it: those the
  // program has read and those the terminal holds in raw mode.
  if (raw_) {
    for (int c; (c = ReadByte(false)) >= 0;) decoder_.Feed(static_cast<unsigned char>(c), keys_);
  }
  decoder_.Expire(keys_);
  bool got_any = !keys_.empty();
  bool complete = false;
  while (!keys_.empty() && !complete) {
    char c = keys_.front();
    keys_.erase(0, 1);
    if (c == '\r' || c == '\n') {
      complete = true;
    } else if (c == '\b') {
      if (!line.empty()) line.pop_back();
    } else {
      line.push_back(c);
    }
  }
  // The terminal did not echo what was typed ahead in raw mode.
  if (got_any && mode_.IsTerminal()) echo_.Write(complete ? line + "\n" : line);
  bool ended = false;
  if (!complete) {
    // The terminal edits and echoes the rest of the line itself.
    bool was_raw = raw_;
    if (raw_) {
      mode_.Restore();
      raw_ = false;
    }
    for (;;) {
      int c = ReadByte(true);
      if (c == kEofKey) {
        // An empty answer on a terminal, which echoes no line end for it:
        // what follows starts on a line of its own, as after Enter.
        echo_.Write("\n");
        break;
      }
      if (c == kEnd) {
        ended = !got_any;
        break;
      }
      got_any = true;
      if (c == '\n') break;
      if (c != '\r') line.push_back(static_cast<char>(c));
    }
    if (was_raw) raw_ = mode_.EnterRaw();
  }
  if (line.size() > common::kMaxLineLength) line.resize(common::kMaxLineLength);
  if (ended) return false;
  if (!mode_.IsTerminal()) {
    echo_.Write(line);
    echo_.Write("\n");
  }
  return true;
}

}  // namespace platform
