/*
 * Claims text among the bytes still free, then uses that text to recognize tables of pointers.
 * FindText has to run before FindPointerTables, because a target counts as text only by the kText
 * form that FindText sets. Both share their results through the Findings: claimed bytes move from
 * Usable to Data, and table targets join DataRefs, where the last step cuts text.
 */
#include "disassembler/text_runs.h"

#include <vector>

namespace disassembler {
namespace {

bool Printable(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }
bool LineEnd(std::uint8_t byte) { return byte == '\r' || byte == '\n' || byte == '\t'; }

}  // namespace

void FindText(const common::MemoryImage& image, Findings& f) {
  auto free = [&](std::size_t a) { return IsFree(f, a); };
  auto printable = [&](std::size_t a) { return free(a) && Printable(image.Bytes[a]); };
  std::size_t a = f.Usable.NextSetWithout(f.Covered, 0);
  while (a < common::kAddressSpace) {
    if (!Printable(image.Bytes[a])) {
      a = f.Usable.NextSetWithout(f.Covered, a + 1);
      continue;
    }
    std::size_t end = a;
    while (printable(end)) ++end;
    // The run must end as text ends: with a line end or a 0.
    const bool ended = free(end) && (LineEnd(image.Bytes[end]) || image.Bytes[end] == 0);
    // Done, CR, LF, 0 has four printable characters and claims seven bytes; a second 0 would stay
    // unclaimed.
    if (end - a >= kShortestText && ended) {
      while (free(end) && LineEnd(image.Bytes[end])) ++end;
      if (free(end) && image.Bytes[end] == 0) ++end;
      for (std::size_t t = a; t < end; ++t) {
        f.Data.set(t);
        f.Usable.reset(t);
        f.Form.Set(t, DataForm::kText);
      }
    }
    // A rejected run is skipped whole, since any later start in it would meet the same end. After
    // Name, TAB the search resumes at the next byte.
    a = f.Usable.NextSetWithout(f.Covered, end);
  }
}

namespace {

// The generic pointer's tag of the code memory.
constexpr std::uint8_t kCodeTag = 0x80;

// Whether a pointer's target is data that a table points to: text, or a
// table that the code reads.
bool PointedData(const common::MemoryImage& image, const Findings& f, std::uint16_t target,
                 bool any_text) {
  if (!image.Present[target] || f.Covered[target]) return false;
  if (f.DataRefs[target]) return true;
  return any_text ? f.Form[target] == DataForm::kText : StartsText(image, f, target);
}

// Splits the text at `address`, which data points to: the characters
// before it are text only if there are enough of them.
void SplitText(const common::MemoryImage& image, Findings& f, std::size_t address) {
  if (f.Form[address] != DataForm::kText || StartsText(image, f, address)) return;
  // Back to the start of the string that holds the address. With the string at 100H and a
  // reference to 102H, two characters lie before it and become bytes; with one to 104H, four do
  // and stay text.
  std::size_t start = address;
  while (start > 0 && f.Form[start - 1] == DataForm::kText && !StartsText(image, f, start)) --start;
  if (address - start >= kShortestText) return;
  for (std::size_t a = start; a < address; ++a) f.Form.Set(a, DataForm::kBytes);
}

}  // namespace

bool StartsText(const common::MemoryImage& image, const Findings& f, std::size_t address) {
  if (f.Form[address] != DataForm::kText) return false;
  // In Done, CR, LF the LF counts as a start too, as CR is not printable.
  if (address == 0 || f.Form[address - 1] != DataForm::kText) return true;
  return !Printable(image.Bytes[address - 1]);
}

void FindPointerTables(const common::MemoryImage& image, Findings& f) {
  // A copy, because the loop adds targets to DataRefs; those are not tried as tables in this call.
  std::vector<std::uint16_t> refs;
  f.DataRefs.ForEach([&](std::size_t a) { refs.push_back(static_cast<std::uint16_t>(a)); });
  auto free = [&](std::size_t a) { return IsFree(f, a); };
  for (std::uint16_t start : refs) {
    if (f.Tables.count(start) != 0) continue;
    // Pointers of three bytes.
    std::size_t n = 0;
    for (std::size_t at = start; free(at) && free(at + 1) && free(at + 2); at += 3, ++n) {
      // Another referenced address begins a table of its own; the first entry is exempt, being
      // referenced itself.
      if (n > 0 && f.DataRefs[at]) break;
      const std::uint16_t target = WordAt(image, at, false);
      if (image.Bytes[at + 2] != kCodeTag || !PointedData(image, f, target, true)) break;
    }
    DataForm form = DataForm::kPointers;
    std::size_t size = 3;
    if (n == 0) {
      // Two or more addresses of text.
      for (std::size_t at = start; free(at) && free(at + 1); at += 2, ++n) {
        if (n > 0 && f.DataRefs[at]) break;
        const std::uint16_t target = WordAt(image, at, false);
        if (!PointedData(image, f, target, false)) break;
      }
      // Without a tag byte, a single matching word is too weak a sign.
      if (n < 2) continue;
      form = DataForm::kWordsLowFirst;
      size = 2;
    }
    f.Tables[start] = {.form = form,
                       .start = start,
                       .count = static_cast<std::uint16_t>(n),
                       .use = Table::Use::kData};
    for (std::size_t a = start; a < start + size * n; ++a) {
      f.Data.set(a);
      f.Usable.reset(a);
      f.Form.Set(a, form);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = start + size * i;
      const std::uint16_t target = WordAt(image, at, false);
      f.DataRefs.set(target);
    }
  }
  // Last, so that targets from every table split text too.
  f.DataRefs.ForEach([&](std::size_t a) { SplitText(image, f, a); });
}

}  // namespace disassembler
