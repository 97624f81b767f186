#include "disassembler/tables.h"

#include <algorithm>
#include <array>

#include "common/instruction_set.h"
#include "common/opcode_map.h"
#include "disassembler/decoder.h"
#include "disassembler/opcodes.h"
#include "disassembler/value_trace.h"

namespace disassembler {
namespace {

using common::isa::Flow;

// How far back the path to an indirect jump is traced: far enough for the
// forms compilers write, short enough that a path seldom joins another.
constexpr std::size_t kLongestPath = 24;
// A helper that jumps through DPTR has at most this many instructions.
constexpr int kLongestHelper = 6;
// How far a run of instructions is tried for a plausible start of code.
constexpr int kPlausibleRun = 12;

bool GoesOn(Flow flow) { return flow == Flow::Next || flow == Flow::Branch || flow == Flow::Call; }

constexpr bool IsAjmp(std::uint8_t opcode) { return (opcode & 0x1F) == 0x01; }
constexpr bool IsAcall(std::uint8_t opcode) { return (opcode & 0x1F) == 0x11; }

// The instructions whose path is traced: JMP @A+DPTR, MOVC, RET, and the
// calls (of a helper that jumps through DPTR).
constexpr std::array<bool, 256> BuildSinks() {
  std::array<bool, 256> sinks{};
  for (int op = 0; op < 256; ++op) {
    const auto opcode = static_cast<std::uint8_t>(op);
    sinks[op] = opcode == kJmpAtDptr || opcode == kMovcDptr || opcode == kMovcPc ||
                opcode == kRet || opcode == kLcall || IsAcall(opcode);
  }
  return sinks;
}

constexpr std::array<bool, 256> kSink = BuildSinks();

const common::isa::OpcodeEntry& EntryOf(const common::MemoryImage& image, std::size_t address) {
  return common::isa::kOpcodeMap[image.Bytes[address]];
}

// Whether the routine at `address` is a helper that jumps through DPTR: a
// few instructions without a jump or call, ending in JMP @A+DPTR, or in RET
// after pushing DPL and DPH. Its instructions are appended to `body`.
bool JumpsThroughDptr(const common::MemoryImage& image, std::uint16_t address,
                      std::vector<std::uint16_t>& body) {
  // Most routines have no RET or JMP @A+DPTR among their first bytes.
  bool ends = false;
  for (std::uint32_t a = address; a < address + 3u * kLongestHelper && a < common::kAddressSpace;
       ++a) {
    ends = ends || image.Bytes[a] == kRet || image.Bytes[a] == kJmpAtDptr;
  }
  if (!ends) return false;
  const std::size_t before = body.size();
  std::uint32_t a = address;
  for (int n = 0; n < kLongestHelper && a < common::kAddressSpace; ++n) {
    Step step;
    if (!DecodeStep(image, static_cast<std::uint16_t>(a), step)) break;
    body.push_back(static_cast<std::uint16_t>(a));
    const std::uint8_t opcode = image.Bytes[a];
    if (opcode == kJmpAtDptr) return true;
    if (opcode == kRet) {
      // PUSH DPL, PUSH DPH, RET
      const std::size_t n_body = body.size() - before;
      if (n_body >= 3) {
        const std::uint16_t p1 = body[body.size() - 3], p2 = body[body.size() - 2];
        if (image.Bytes[p1] == kPush && image.Bytes[p1 + 1] == kDpl && image.Bytes[p2] == kPush &&
            image.Bytes[p2 + 1] == kDph) {
          return true;
        }
      }
      break;
    }
    if (step.flow != Flow::Next) break;
    a += step.length;
  }
  body.resize(before);
  return false;
}

}  // namespace

bool TableSearch::PlausibleCode(std::uint16_t address) const {
  const Findings& f = findings_;
  if (!f.Usable[address]) return false;
  std::uint32_t a = address;
  for (int n = 0; n < kPlausibleRun && a < common::kAddressSpace; ++n) {
    if (f.Covered[a]) return f.Code[a];  // on into code found: at one of its instructions
    Step step;
    if (!DecodeStep(image_, f.Usable, static_cast<std::uint16_t>(a), step)) return false;
    for (std::uint32_t i = 1; i < step.length; ++i) {
      if (f.Covered[a + i]) return false;
    }
    if (step.flow == Flow::Stop || step.flow == Flow::Jump) return true;
    a += step.length;
  }
  return true;
}

std::int32_t TableSearch::OnlyWayInto(std::uint16_t address) const {
  std::int32_t way = -1;
  int ways = 0;
  for (int back = 1; back <= 3 && back <= address; ++back) {
    const std::uint16_t p = static_cast<std::uint16_t>(address - back);
    if (!findings_.Code[p]) continue;
    const auto& entry = EntryOf(image_, p);
    if (entry.length == back && GoesOn(entry.Of().flow)) {
      way = p;
      ++ways;
    }
  }
  if (!finder_.JumpedTo()[address]) return ways == 1 ? way : -1;
  const std::uint32_t key = std::uint32_t{address} << 16;
  for (auto j = std::lower_bound(jumps_.begin(), jumps_.end(), key);
       j != jumps_.end() && (*j >> 16) == address; ++j) {
    const auto source = static_cast<std::int32_t>(*j & 0xFFFF);
    if (source == way) continue;  // a branch to the next instruction: one way in all
    way = source;
    ++ways;
  }
  return ways == 1 ? way : -1;
}

void TableSearch::PathTo(std::uint16_t last, std::vector<std::uint16_t>& path,
                         bool to_dptr_load) const {
  path.clear();
  path.push_back(last);
  std::uint16_t at = last;
  while (path.size() < kLongestPath) {
    // What MOVC A,@A+DPTR reads from does not depend on what came before
    // DPTR was loaded.
    if (to_dptr_load && image_.Bytes[at] == kMovDptr) break;
    const std::int32_t way = OnlyWayInto(at);
    if (way < 0) break;
    // Back along a loop: the way in from further on may be one taken.
    if (way > at && std::find(path.begin(), path.end(), way) != path.end()) break;
    at = static_cast<std::uint16_t>(way);
    path.push_back(at);
  }
  std::reverse(path.begin(), path.end());
}

void TableSearch::Claim(std::uint16_t address, DataForm form) {
  findings_.Data.set(address);
  findings_.Usable.reset(address);
  findings_.Form.Set(address, form);
}

void TableSearch::NoteUses(const Outcome& outcome) {
  for (const AddressUse& use : outcome.uses) findings_.Uses.try_emplace(use.instruction, use);
}

bool TableSearch::TakeJumps(const Outcome& o) {
  const std::uint32_t most = o.count.value_or(o.stride == 2 ? 128 : 85);
  std::uint32_t n = 0;
  for (; n < most; ++n) {
    const std::uint32_t e = o.address + n * o.stride;
    if (e + o.stride > common::kAddressSpace) break;
    const auto entry_at = static_cast<std::uint16_t>(e);
    if (findings_.Covered[e] && !findings_.Code[e]) break;
    Step step;
    if (!DecodeStep(image_, findings_.Usable, entry_at, step) || step.length != o.stride) break;
    const std::uint8_t opcode = image_.Bytes[e];
    const bool jump = o.stride == 3 ? opcode == kLjmp : IsAjmp(opcode) || opcode == kSjmp;
    if (!jump) break;
  }
  if (n == 0) return false;
  NoteUses(o);
  findings_.JumpTables.set(o.address);
  findings_.CodeRefs.set(o.address);
  for (std::uint32_t i = 0; i < n; ++i) {
    finder_.Add(static_cast<std::uint16_t>(o.address + i * o.stride));
  }
  return true;
}

bool TableSearch::TakeSplitTable(const Outcome& o) {
  if (findings_.Tables.count(o.address) != 0) return false;
  const std::uint16_t low = o.address, high = o.second;
  const std::uint32_t apart = low < high ? high - low : low - high;
  std::uint32_t most = std::min<std::uint32_t>(apart, 256);
  if (o.count) most = std::min<std::uint32_t>(most, *o.count);
  std::uint32_t n = 0;
  for (; n < most; ++n) {
    if (low + n >= common::kAddressSpace || high + n >= common::kAddressSpace) break;
    const auto l = static_cast<std::uint16_t>(low + n), h = static_cast<std::uint16_t>(high + n);
    if (!IsFree(findings_, l) || !IsFree(findings_, h)) break;
    // A later entry may start another table or text that the code reads.
    if (n > 0 && (findings_.DataRefs[l] || findings_.DataRefs[h])) break;
    const auto target = static_cast<std::uint16_t>(image_.Bytes[h] << 8 | image_.Bytes[l]);
    if (!PlausibleCode(target)) break;
  }
  if (n == 0) return false;
  NoteUses(o);
  findings_.Tables[low] = {.form = DataForm::kLowBytes,
                           .start = low,
                           .count = static_cast<std::uint16_t>(n),
                           .partner = high,
                           .use = Table::Use::kJumps};
  findings_.Tables[high] = {.form = DataForm::kHighBytes,
                            .start = high,
                            .count = static_cast<std::uint16_t>(n),
                            .partner = low,
                            .use = Table::Use::kJumps};
  findings_.DataRefs.set(low);
  findings_.DataRefs.set(high);
  for (std::uint32_t i = 0; i < n; ++i) {
    Claim(static_cast<std::uint16_t>(low + i), DataForm::kLowBytes);
    Claim(static_cast<std::uint16_t>(high + i), DataForm::kHighBytes);
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto target =
        static_cast<std::uint16_t>(image_.Bytes[high + i] << 8 | image_.Bytes[low + i]);
    findings_.CodeRefs.set(target);
    finder_.Add(target);
  }
  return true;
}

bool TableSearch::TakeWordTable(const Outcome& o, bool call) {
  if (findings_.Tables.count(o.address) != 0) return false;
  const std::uint32_t most = o.count.value_or(128);
  std::uint32_t n = 0;
  auto target_of = [&](std::uint32_t at) { return WordAt(image_, at, o.high_first); };
  for (; n < most; ++n) {
    const std::uint32_t at = o.address + 2 * n;
    if (at + 2 > common::kAddressSpace) break;
    if (!IsFree(findings_, at) || !IsFree(findings_, at + 1)) break;
    if (n > 0 && (findings_.DataRefs[at] || findings_.DataRefs[at + 1])) break;
    if (!PlausibleCode(target_of(at))) break;
  }
  if (n == 0) return false;
  NoteUses(o);
  const DataForm form = o.high_first ? DataForm::kWordsHighFirst : DataForm::kWordsLowFirst;
  findings_.Tables[o.address] = {.form = form,
                                 .start = o.address,
                                 .count = static_cast<std::uint16_t>(n),
                                 .use = call ? Table::Use::kCalls : Table::Use::kJumps};
  findings_.DataRefs.set(o.address);
  for (std::uint32_t i = 0; i < 2 * n; ++i) Claim(static_cast<std::uint16_t>(o.address + i), form);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint16_t target = target_of(o.address + 2 * i);
    findings_.CodeRefs.set(target);
    finder_.Add(target);
  }
  return true;
}

bool TableSearch::Apply(const Outcome& o, bool call) {
  switch (o.kind) {
    case Outcome::Kind::kNone:
      return false;
    case Outcome::Kind::kEntry:
      if (!image_.Present[o.address] || !PlausibleCode(o.address)) return false;
      NoteUses(o);
      findings_.CodeRefs.set(o.address);
      finder_.Add(o.address);
      return true;
    case Outcome::Kind::kJumps:
      return TakeJumps(o);
    case Outcome::Kind::kSplitTable:
      return TakeSplitTable(o);
    case Outcome::Kind::kWordTable:
      return TakeWordTable(o, call);
    case Outcome::Kind::kData:
      if (!image_.Present[o.address]) return false;
      NoteUses(o);
      findings_.DataRefs.set(o.address);
      return false;
  }
  return false;
}

const CodeFinder::Opcodes& TableSearch::Wanted() { return kSink; }

bool TableSearch::Look(const std::vector<std::uint16_t>& found) {
  // The jumps found since the last look, sorted, merged into those before.
  const std::vector<std::uint32_t> fresh = finder_.TakeJumps();
  const auto sorted = static_cast<std::ptrdiff_t>(jumps_.size());
  jumps_.insert(jumps_.end(), fresh.begin(), fresh.end());
  std::sort(jumps_.begin() + sorted, jumps_.end());
  std::inplace_merge(jumps_.begin(), jumps_.begin() + sorted, jumps_.end());
  bool added = false;
  std::vector<std::uint16_t> helper;
  for (std::uint16_t a : found) {
    const std::uint8_t opcode = image_.Bytes[a];
    switch (opcode) {
      case kJmpAtDptr:
      case kMovcDptr:
      case kMovcPc:
        PathTo(a, path_, opcode == kMovcDptr);
        added |= Apply(tracer_.Trace(path_), false);
        break;
      case kRet: {
        // Only a return to what the code itself pushed: a PUSH right
        // before, and more pushes than pops on the way.
        if (a < 2 || !findings_.Code[a - 2] || image_.Bytes[a - 2] != kPush) break;
        PathTo(a, path_, false);
        int pushed = 0;
        for (std::uint16_t p : path_) {
          pushed += image_.Bytes[p] == kPush ? 1 : image_.Bytes[p] == kPop ? -1 : 0;
        }
        if (pushed >= 2) added |= Apply(tracer_.Trace(path_), false);
        break;
      }
      default: {  // a call: of a helper that jumps through DPTR?
        Step step;
        helper.clear();
        if (DecodeStep(image_, a, step) && step.target &&
            JumpsThroughDptr(image_, *step.target, helper)) {
          PathTo(a, path_, false);
          path_.insert(path_.end(), helper.begin(), helper.end());
          added |= Apply(tracer_.Trace(path_), true);
        }
        break;
      }
    }
  }
  return added;
}

}  // namespace disassembler
