#pragma once
// Tables and code pointers, found from what the code does with them: each
// indirect jump, MOVC, RET after pushes and call of a helper that jumps
// through DPTR is traced along the code that leads to it (value_trace). A
// jump table's entries, and the targets of a table of code addresses or of a
// code pointer, are followed as code; the tables become data; the
// immediates that name them become labels.

#include <cstdint>
#include <vector>

#include "common/memory_image.h"
#include "disassembler/findings.h"
#include "disassembler/flow.h"
#include "disassembler/value_trace.h"

namespace disassembler {

class TableSearch {
 public:
  TableSearch(const common::MemoryImage& image, Findings& findings, CodeFinder& finder)
      : image_(image), findings_(findings), finder_(finder), tracer_(image) {}

  // The opcodes of the instructions Look looks at.
  static const CodeFinder::Opcodes& Wanted();

  // Looks at the instructions of `found` (those the finder's last run found
  // with an opcode of Wanted) and adds to the finder every entry they
  // reveal. Returns whether it added one.
  bool Look(const std::vector<std::uint16_t>& found);

 private:
  // Whether code may start at `address`: the image holds a run of whole
  // instructions there, outside the data, that does not run into the middle
  // of an instruction found before, nor into A5.
  bool PlausibleCode(std::uint16_t address) const;
  // The instructions that lead to `last`, in the order they run, `last`
  // included: back along the one way into each, as long as there is one
  // (and, `to_dptr_load`, up to a MOV DPTR,#data).
  void PathTo(std::uint16_t last, std::vector<std::uint16_t>& path, bool to_dptr_load) const;
  // The one instruction that leads to `address`, or -1 where there are
  // none or several.
  std::int32_t OnlyWayInto(std::uint16_t address) const;
  // `call`: the outcome of a call through a helper, whose table holds code
  // addresses called, not jumped to.
  bool Apply(const Outcome& outcome, bool call);
  bool TakeJumps(const Outcome& outcome);
  bool TakeSplitTable(const Outcome& outcome);
  bool TakeWordTable(const Outcome& outcome, bool call);
  void Claim(std::uint16_t address, DataForm form);
  void NoteUses(const Outcome& outcome);

  const common::MemoryImage& image_;
  Findings& findings_;
  CodeFinder& finder_;
  std::vector<std::uint32_t> jumps_;  // the finder's, sorted
  std::vector<std::uint16_t> path_;
  PathTracer tracer_;
};

}  // namespace disassembler
