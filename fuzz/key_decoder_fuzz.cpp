// Feeds each input to the key decoder as bytes from a terminal, with the
// escape wait running out wherever a byte 0xFE stands (then that byte is not
// fed), and checks what must hold for any input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::KeyDecoder decoder;
  std::string keys;
  std::size_t fed = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFE) {
      decoder.Expire(keys);
      if (decoder.Pending()) std::abort();
      continue;
    }
    decoder.Feed(data[i], keys);
    ++fed;
  }
  decoder.Expire(keys);
  // Nothing held back at the end, and never more key codes than bytes: an
  // extended key takes two codes for at least two bytes, ESC O P for one.
  if (decoder.Pending() || keys.size() > fed) std::abort();
  return 0;
}
