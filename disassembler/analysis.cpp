#include "disassembler/analysis.h"

#include <algorithm>
#include <memory>

#include "common/instruction_set.h"
#include "disassembler/decoder.h"
#include "disassembler/flow.h"
#include "disassembler/opcodes.h"
#include "disassembler/tables.h"
#include "disassembler/text_runs.h"
#include "disassembler/unreached.h"
#include "disassembler/vectors.h"

namespace disassembler {
namespace {

// How far after MOV DPTR,#addr the use of DPTR is looked for.
constexpr int kDptrUseReach = 8;

// Calls visit(from, to) for each run of at least kMinimumGap FF bytes of the
// image.
template <typename Visit>
void ForEachBlankRun(const common::MemoryImage& image, Visit visit) {
  std::size_t address = image.Present.NextSet(0);
  while (address < common::kAddressSpace) {
    if (image.Bytes[address] != 0xFF) {
      address = image.Present.NextSet(address + 1);
      continue;
    }
    std::size_t end = address;
    while (end < common::kAddressSpace && image.Present[end] && image.Bytes[end] == 0xFF) ++end;
    if (end - address >= kMinimumGap) visit(address, end);
    address = image.Present.NextSet(end);
  }
}

// The control file's ranges: data that is never code, written as it says.
void TakeRanges(const common::MemoryImage& image, const Control& control, Findings& f) {
  for (const ControlRange& r : control.ranges) {
    DataForm form = DataForm::kBytes;
    switch (r.kind) {
      case ControlRange::Kind::kData:
        break;
      case ControlRange::Kind::kText:
        form = DataForm::kText;
        break;
      case ControlRange::Kind::kWords:
        form = DataForm::kWordsHighFirst;
        break;
      case ControlRange::Kind::kIWords:
        form = DataForm::kWordsLowFirst;
        break;
    }
    // A later range replaces what an earlier one said of its bytes; only
    // the bytes the image holds are data.
    for (std::uint32_t a = r.first; a <= r.last; ++a) {
      f.Tables.erase(static_cast<std::uint16_t>(a));
      if (!image.Present[a]) continue;
      f.Data.set(a);
      f.Usable.reset(a);
      f.Form.Set(a, form);
    }
    if (form != DataForm::kWordsHighFirst && form != DataForm::kWordsLowFirst) continue;
    // A table of words for each run of bytes the image holds; an odd last
    // byte is a byte of its own.
    std::uint32_t a = r.first;
    while (a <= r.last) {
      if (!image.Present[a]) {
        ++a;
        continue;
      }
      std::uint32_t end = a;
      while (end <= r.last && image.Present[end]) ++end;
      const std::uint32_t words = (end - a) / 2;
      if (words > 0) {
        f.Tables[static_cast<std::uint16_t>(a)] = {.form = form,
                                                   .start = static_cast<std::uint16_t>(a),
                                                   .count = static_cast<std::uint16_t>(words)};
      }
      if ((end - a) % 2 != 0) f.Form.Set(end - 1, DataForm::kBytes);
      a = end;
    }
  }
}

enum class PointerUse { kUnknown, kExternal, kCodeMemory, kJump };

// What the code after MOV DPTR,#addr at `address` does with DPTR, as far as
// its straight line goes: MOVX (an address of the external data memory),
// MOVC, or a call with B = 80H (a pointer to the code memory, as compilers
// pass it), JMP @A+DPTR (the code there), or nothing that tells.
PointerUse UseOfDptr(const common::MemoryImage& image, const Findings& f, std::uint16_t address) {
  std::uint32_t a = address + 3u;
  bool code_memory = false;  // MOV B,#80H seen
  Decoded d;
  for (int n = 0; n < kDptrUseReach && a < common::kAddressSpace && f.Code[a]; ++n) {
    if (!Decode(image, static_cast<std::uint16_t>(a), d)) break;
    const std::uint8_t opcode = image.Bytes[a];
    if (opcode == kMovxFromDptr || opcode == kMovxToDptr) return PointerUse::kExternal;
    if (opcode == kMovcDptr) return PointerUse::kCodeMemory;
    if (opcode == kJmpAtDptr) return PointerUse::kJump;
    if (opcode == kMovDirectImmediate && d.operands[0].value == kB && d.operands[1].value == 0x80) {
      code_memory = true;
    }
    if (d.instruction->flow == common::isa::Flow::Call) {
      return code_memory ? PointerUse::kCodeMemory : PointerUse::kUnknown;
    }
    if (d.instruction->flow != common::isa::Flow::Next) break;
    const common::isa::Operand first = d.operands[0].kind;
    if (first == common::isa::Operand::Dptr) break;
    if ((first == common::isa::Operand::Direct || first == common::isa::Operand::DirectWhole) &&
        (d.operands[0].value == kDpl || d.operands[0].value == kDph)) {
      break;
    }
    a += d.length;
  }
  return PointerUse::kUnknown;
}

// A MOV DPTR,#addr whose use the trace did not find.
struct DptrLoad {
  std::uint16_t at;
  std::uint16_t target;
  PointerUse use;
};

std::vector<DptrLoad> DptrLoads(const common::MemoryImage& image, const Findings& f) {
  std::vector<DptrLoad> loads;
  f.Code.ForEach([&](std::size_t a) {
    if (image.Bytes[a] != kMovDptr || f.Uses.count(static_cast<std::uint16_t>(a)) != 0) return;
    const auto at = static_cast<std::uint16_t>(a);
    loads.push_back({at, static_cast<std::uint16_t>(image.Bytes[a + 1] << 8 | image.Bytes[a + 2]),
                     UseOfDptr(image, f, at)});
  });
  return loads;
}

// MOV DPTR,#addr whose use tells that addr is in the code memory names data
// there (a table of pointers, say): for the vectors and the pointer tables.
void MarkCodeMemory(const common::MemoryImage& image, const std::vector<DptrLoad>& loads,
                    Findings& f) {
  for (const DptrLoad& load : loads) {
    if (load.use == PointerUse::kCodeMemory && image.Present[load.target] &&
        !f.Covered[load.target]) {
      f.DataRefs.set(load.target);
    }
  }
}

// MOV DPTR,#addr where the trace found no use: addr is an address of the
// code memory where the code after it reads the code memory or passes a
// pointer to it; where nothing tells, addr may be a number or an address of
// the external data memory, and is taken for an address only where it
// names the start of a routine, of text or of a table.
void LabelDptrLoads(const common::MemoryImage& image, const std::vector<DptrLoad>& loads,
                    Findings& f) {
  for (const DptrLoad& load : loads) {
    const std::uint16_t target = load.target;
    if (!image.Present[target] || (f.Covered[target] && !f.Code[target])) continue;
    if (load.use == PointerUse::kExternal) continue;
    const bool routine = load.use == PointerUse::kJump || StartsRoutine(f, target);
    const bool object =
        StartsText(image, f, target) || f.DataRefs[target] || f.Tables.count(target) != 0;
    if (load.use != PointerUse::kCodeMemory && !routine && !object) continue;
    f.Uses.try_emplace(
        load.at, AddressUse{.instruction = load.at, .part = AddressPart::kWhole, .target = target});
    (f.Code[target] || f.RunStarts[target] ? f.CodeRefs : f.DataRefs).set(target);
  }
}

// Follows the code from what the finder holds, and from every jump table
// and code pointer found on the way, until nothing new turns up.
void FollowAll(CodeFinder& finder, TableSearch& tables) {
  std::vector<std::uint16_t> found;
  bool more = true;
  while (more) {
    found.clear();
    more = finder.Run(TableSearch::Wanted(), found);
    more = tables.Look(found) || more;
  }
}

// Where the vector table of the image starts.
std::uint16_t VectorTable(const common::MemoryImage& image, const AnalysisRules& rules) {
  if (rules.origin) return *rules.origin;
  if (image.Present[0] && !(rules.binary_image && image.Bytes[0] == 0xFF)) return 0;
  // A hex file that starts above 0000, or a binary image read from a chip
  // that holds code only above its unprogrammed start.
  std::size_t first = image.Present.NextSet(0);
  if (rules.binary_image) {
    while (first < common::kAddressSpace && image.Present[first] && image.Bytes[first] == 0xFF)
      ++first;
    if (first < kMinimumGap) first = 0;
  }
  return first < common::kAddressSpace ? static_cast<std::uint16_t>(first) : 0;
}

}  // namespace

void Analyze(const common::MemoryImage& image, const AnalysisRules& rules, Findings& f) {
  f.Usable = image.Present;
  if (rules.binary_image) {
    ForEachBlankRun(image, [&](std::size_t from, std::size_t to) {
      f.Blank.SetRange(from, to);
      for (std::size_t a = from; a < to; ++a) f.Usable.reset(a);
    });
  }
  if (rules.control) {
    TakeRanges(image, *rules.control, f);
    for (const ControlLabel& l : rules.control->labels) f.Names[l.address] = l.text;
    for (const ControlLabel& c : rules.control->comments) f.Comments.insert({c.address, c.text});
  }

  CodeFinder finder(image, f.Usable, f.Code, f.Covered, f.Routines);
  TableSearch tables(image, f, finder);
  auto enter = [&](std::uint16_t address) {
    if (!image.Present[address] ||
        std::find(f.Entries.begin(), f.Entries.end(), address) != f.Entries.end()) {
      return;
    }
    f.Entries.push_back(address);
    finder.Add(address);
  };
  const std::uint16_t table = VectorTable(image, rules);
  if (f.Usable[table]) enter(table);
  for (std::uint16_t e : rules.entries) enter(e);
  if (rules.control) {
    for (std::uint16_t e : rules.control->code) enter(e);
  }
  FollowAll(finder, tables);

  // The interrupt vectors, in address order, once the code from the reset
  // is known: a handler in place at one vector may cover the next ones.
  std::vector<std::uint16_t> vectors;
  for (std::uint16_t v : kInterruptVectors) vectors.push_back(v);
  vectors.insert(vectors.end(), rules.vectors.begin(), rules.vectors.end());
  std::sort(vectors.begin(), vectors.end());
  vectors.erase(std::unique(vectors.begin(), vectors.end()), vectors.end());
  // The data the code reads covers vectors too.
  MarkCodeMemory(image, DptrLoads(image, f), f);
  if (EnablesInterrupts(image, f.Code)) {
    for (std::uint16_t offset : vectors) {
      const auto v = static_cast<std::uint16_t>(table + offset);
      if (table + offset >= common::kAddressSpace || !HoldsVector(image, f, v)) continue;
      enter(v);
      FollowAll(finder, tables);
    }
  }

  FindText(image, f);
  const std::vector<DptrLoad> loads = DptrLoads(image, f);
  MarkCodeMemory(image, loads, f);
  FindPointerTables(image, f);
  // Code that nothing reaches may start where MOV DPTR points, too.
  std::vector<std::uint16_t> pointed;
  for (const DptrLoad& load : loads) {
    if (load.use != PointerUse::kExternal) pointed.push_back(load.target);
  }
  std::sort(pointed.begin(), pointed.end());
  FindUnreachedCode(image, pointed, f);
  LabelDptrLoads(image, loads, f);
}

}  // namespace disassembler
