#pragma once
// The keys a person types, as the keyboard and its line editor both take
// them: bytes read from one descriptor one at a time (so that what follows a
// line's end stays for whoever reads next), turned into PC key codes by one
// KeyDecoder, and a lone ESC taken for the ESC key once nothing more came
// within KeyDecoder::kEscapeWait of it. The end of the input, a terminal
// hung up or a read error end the input for good. Every read and wait, and
// the time the wait for a lone ESC counts in, go through a TtyCalls: the
// real calls, unless a test hands in its own.

#include <chrono>
#include <string>

#include "platform/key_decoder.h"
#include "platform/tty_calls.h"

namespace platform {

class KeySource {
 public:
  // What ReadByte gives besides a byte.
  static constexpr int kNothing = -1;  // nothing to read without waiting
  static constexpr int kEnd = -2;      // the input has ended

  // Reads from `fd`; none when it is negative: the input has ended from the
  // start. The descriptor stays owned by the caller, as `calls` does.
  explicit KeySource(int fd, TtyCalls& calls = SystemTtyCalls());

  int Fd() const { return fd_; }
  // True once the input has ended.
  bool Ended() const { return ended_; }

  // One byte as it was read, if one can be read without waiting (with
  // `wait`, once one comes); kNothing or kEnd otherwise.
  int ReadByte(bool wait);
  // Reads one byte, if one can be read without waiting, into the decoder,
  // and appends the key codes it completes to `keys`; false when there was
  // none to read.
  bool DecodeByte(std::string& keys);
  // Appends what the decoder holds back to `keys`: a lone ESC as ESC, a
  // sequence or character cut short as its keys.
  void Expire(std::string& keys);
  // The same, once it is due: when nothing more came within the wait for a
  // lone ESC, or the input has ended.
  void ExpireWhenDue(std::string& keys);
  // True while the decoder holds something back.
  bool Pending() const { return decoder_.Pending(); }
  // Milliseconds until what the decoder holds back is due (0 once it is);
  // -1 when it holds nothing, or the input has ended.
  int DecodeWaitMs() const;
  // Waits up to `timeout_ms` (-1: no limit) until a byte can be read or the
  // input has ended; a signal may end the wait early.
  void Await(int timeout_ms);
  // How many characters the decoder rejected since the last call (code page
  // 437 lacks them): the reader rings the bell for each.
  int TakeRejected();
  // How the characters beyond ASCII are given from now on: as their code
  // page 437 bytes (keys), or as typed (a line editor's text); gives how
  // they were given before.
  KeyDecoder::Characters UseCharacters(KeyDecoder::Characters characters) {
    return decoder_.UseCharacters(characters);
  }

 private:
  int fd_;
  TtyCalls& calls_;
  bool ended_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point last_byte_{};
  int rejected_ = 0;
};

}  // namespace platform
