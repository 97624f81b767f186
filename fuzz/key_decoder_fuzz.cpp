// Feeds each input to the key decoder as bytes from a terminal, with the
// escape wait running out wherever a byte 0xFE stands (then that byte is not
// fed), and checks what must hold for any input. The first byte chooses how
// characters beyond ASCII are given (odd: as typed).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  platform::KeyDecoder decoder((data[0] & 1) != 0 ? platform::KeyDecoder::Characters::kAsTyped
                                                  : platform::KeyDecoder::Characters::kCodePage437);
  std::string keys;
  std::size_t fed = 0;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0xFE) {
      decoder.Expire(keys);
      if (decoder.Pending()) std::abort();
      continue;
    }
    decoder.Feed(data[i], keys);
    ++fed;
  }
  decoder.Expire(keys);
  // Nothing held back at the end, and at most two key codes per byte (Ctrl-@
  // is one byte and gives 0 3).
  if (decoder.Pending() || keys.size() > 2 * fed) std::abort();
  // Every 0 is followed by a scan code, so that a reader never takes a
  // character for a scan code.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '\0') continue;
    if (i + 1 == keys.size() || keys[i + 1] == '\0') std::abort();
    ++i;
  }
  return 0;
}
