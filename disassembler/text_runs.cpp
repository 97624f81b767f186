#include "disassembler/text_runs.h"

namespace disassembler {
namespace {

bool Printable(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }
bool LineEnd(std::uint8_t byte) { return byte == '\r' || byte == '\n' || byte == '\t'; }

}  // namespace

void FindText(const Image& image, Findings& f) {
  auto free = [&](std::size_t a) {
    return a < kAddressSpace && image.present[a] && !f.Covered[a] && !f.Data[a] && f.Usable[a];
  };
  std::size_t a = 0;
  while (a < kAddressSpace) {
    if (!free(a) || !Printable(image.bytes[a])) {
      ++a;
      continue;
    }
    std::size_t end = a;
    while (free(end) && Printable(image.bytes[end])) ++end;
    // The run must end as text ends: with a line end or a 0.
    if (end - a < kShortestText || !free(end) ||
        !(LineEnd(image.bytes[end]) || image.bytes[end] == 0)) {
      a = end;
      continue;
    }
    while (free(end) && LineEnd(image.bytes[end])) ++end;
    if (free(end) && image.bytes[end] == 0) ++end;
    for (std::size_t t = a; t < end; ++t) {
      f.Data.set(t);
      f.Usable.reset(t);
      f.Form[t] = DataForm::kText;
    }
    a = end;
  }
}

}  // namespace disassembler
