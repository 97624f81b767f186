/*
 * Bytes pass from the descriptor through ReadByte into the decoder, which appends finished key
 * codes to the caller's string. Held-back bytes come out through Expire or ExpireWhenDue, timed
 * from last_byte_. Once ended_ is set, nothing clears it.
 */
#include "platform/key_source.h"

#include <cerrno>

#include "platform/fd_io.h"

namespace platform {

KeySource::KeySource(int fd, TtyCalls& calls) : fd_(fd), calls_(calls), ended_(fd < 0) {}

int KeySource::ReadByte(bool wait) {
  if (ended_) return kEnd;
  for (;;) {
    pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
    int r = Retried([&] { return calls_.Poll(&p, 1, wait ? -1 : 0); });
    if (r == 0) return kNothing;
    if (r > 0) {
      // Unsigned, so that byte 0xFF returns as 255 and not as -1, which is kNothing.
      unsigned char c;
      ssize_t n = Retried([&] { return calls_.Read(fd_, &c, 1); });
      if (n == 1) return c;
      // Poll may report a byte that is gone by the time of the read; that must not end the input.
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

bool KeySource::DecodeByte(std::string& keys) {
  int c = ReadByte(false);
  if (c < 0) return false;
  // The wait for a lone ESC counts from the last byte.
  last_byte_ = calls_.Now();
  decoder_.Feed(static_cast<unsigned char>(c), keys);
  if (decoder_.TakeRejected()) ++rejected_;
  return true;
}

void KeySource::Expire(std::string& keys) { decoder_.Expire(keys); }

void KeySource::ExpireWhenDue(std::string& keys) {
  // ended_ needs its own test, as DecodeWaitMs then gives -1, not 0.
  if (ended_ || (decoder_.Pending() && DecodeWaitMs() == 0)) decoder_.Expire(keys);
}

int KeySource::DecodeWaitMs() const {
  if (ended_ || !decoder_.Pending()) return -1;
  // With a 50 ms wait, a byte read 40 ms ago leaves 10.
  return MillisecondsUntil(last_byte_ + KeyDecoder::kEscapeWait, calls_.Now());
}

void KeySource::Await(int timeout_ms) {
  pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
  calls_.Poll(&p, 1, timeout_ms);
}

int KeySource::TakeRejected() {
  int rejected = rejected_;
  rejected_ = 0;
  return rejected;
}

}  // namespace platform
