#include "disassembler/unreached.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/instruction_set.h"
#include "disassembler/decoder.h"

namespace disassembler {
namespace {

using common::isa::Flow;

// The longest run of one instruction repeated that code holds; more is a
// table (runs of 00 or FF above all).
constexpr int kMostRepeats = 3;
// A run right after data needs this many instructions: tables follow one
// another, and a short run is soon found in any bytes.
constexpr std::size_t kFewestAfterData = 6;

class GapSearch {
 public:
  GapSearch(const common::MemoryImage& image, const std::vector<std::uint16_t>& pointed,
            Findings& f)
      : image_(image), pointed_(pointed), f_(f) {}

  // Whether `a` is a byte a run may take.
  bool Free(std::size_t a) const { return IsFree(f_, a) && !f_.Unreached[a] && !taken_[a]; }

  // The end of a run of code from `start` within the gap that ends at
  // `end`, or 0 when there is none.
  std::size_t Run(std::size_t start, std::size_t end) {
    std::size_t a = start;
    std::size_t furthest = start;  // beyond the last branch target seen
    int repeats = 0;
    std::uint8_t last_opcode = 0;
    starts_.clear();
    targets_.clear();
    while (a < end) {
      Step step;
      if (!DecodeStep(image_, f_.Usable, static_cast<std::uint16_t>(a), step)) return 0;
      for (std::size_t i = 0; i < step.length; ++i) {
        if (!Free(a + i) || a + i >= end) return 0;
        if (i == 0 ? (f_.DataRefs[a] && a != start) : f_.DataRefs[a + i]) return 0;
      }
      const std::uint8_t opcode = image_.Bytes[a];
      repeats = opcode == last_opcode ? repeats + 1 : 1;
      if (step.length == 1 && repeats > kMostRepeats) return 0;
      last_opcode = opcode;
      starts_.push_back(static_cast<std::uint16_t>(a));
      if (step.target) {
        const std::uint16_t t = *step.target;
        if (!image_.Present[t] || f_.Data[t]) return 0;
        if (t >= start && t < end) {
          targets_.push_back(t);
          if (t >= a && t + 1u > furthest) furthest = t + 1u;
        } else if (!StartsRoutine(f_, t)) {
          // Out of the gap only to the start of a routine: a call, a tail
          // call, or a jump to an entry point.
          return 0;
        }
      }
      a += step.length;
      const bool ends = step.flow == Flow::Stop || step.flow == Flow::Jump;
      if (ends && a >= furthest) break;
      if (ends && a < furthest) continue;
    }
    if (a > end || starts_.empty()) return 0;
    // Only NOPs and MOV R7,A (00 and FF) are the filling of unused bytes.
    if (std::all_of(starts_.begin(), starts_.end(), [&](std::uint16_t s) {
          return image_.Bytes[s] == 0x00 || image_.Bytes[s] == 0xFF;
        })) {
      return 0;
    }
    if (AfterData(start) && starts_.size() < kFewestAfterData) return 0;
    // A run ends in RET, RETI or a jump, or runs on into the code found
    // (the entry of a routine that goes on into another one).
    const Step last = LastStep();
    const bool into_code = a == end && a < common::kAddressSpace && f_.Code[a];
    if (last.flow != Flow::Stop && last.flow != Flow::Jump && !into_code) return 0;
    // Every branch within the run lands on one of its instructions.
    for (std::uint16_t t : targets_) {
      if (t >= a) return 0;
      if (!std::binary_search(starts_.begin(), starts_.end(), t)) return 0;
    }
    return a;
  }

  void Take(std::size_t start) {
    f_.RunStarts.set(start);
    for (std::uint16_t s : starts_) {
      f_.Unreached.set(s);
      Step step;
      DecodeStep(image_, s, step);
      taken_.SetRange(s, s + step.length);
    }
  }

  void Gap(std::size_t from, std::size_t to) {
    std::size_t at = from;
    while (at < to) {
      const std::size_t end = Run(at, to);
      if (end != 0) {
        Take(at);
        at = end;
        continue;
      }
      // On from the next address in the gap that a table or pointer names.
      std::size_t next = at + 1;
      while (next < to && !f_.CodeRefs[next] &&
             !std::binary_search(pointed_.begin(), pointed_.end(), next)) {
        ++next;
      }
      at = next;
    }
  }

 private:
  // Whether data stands right before `start`: a byte that is neither code
  // found nor a run taken.
  bool AfterData(std::size_t start) const {
    if (start == 0 || !image_.Present[start - 1]) return false;
    return !f_.Covered[start - 1] && !taken_[start - 1];
  }

  Step LastStep() const {
    Step step;
    DecodeStep(image_, starts_.back(), step);
    return step;
  }

  const common::MemoryImage& image_;
  const std::vector<std::uint16_t>& pointed_;  // sorted
  Findings& f_;
  common::AddressSet taken_;
  std::vector<std::uint16_t> starts_;
  std::vector<std::uint16_t> targets_;
};

}  // namespace

void FindUnreachedCode(const common::MemoryImage& image, const std::vector<std::uint16_t>& pointed,
                       Findings& f) {
  // The gaps: bytes that are neither code nor data (usable, not covered).
  std::unique_ptr<GapSearch> search;
  std::size_t a = f.Usable.NextSetWithout(f.Covered, 0);
  while (a < common::kAddressSpace) {
    const std::size_t end = f.Usable.NextClearWithout(f.Covered, a);
    if (!search) search = std::make_unique<GapSearch>(image, pointed, f);
    search->Gap(a, end);
    a = f.Usable.NextSetWithout(f.Covered, end);
  }
}

}  // namespace disassembler
