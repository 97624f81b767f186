#pragma once
// The plan of the source before it is written: which bytes are written as
// instructions and which as data, where lines start and labels stand, which
// runs of an unprogrammed EPROM are left to an ORG, and which SFR names are
// used.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "common/address_set.h"
#include "common/memory_image.h"
#include "disassembler/findings.h"
#include "disassembler/names.h"

namespace disassembler {

// The flags of the layout, one byte for each address, so that the writer
// learns what it needs about an address from one load.
enum LineFlag : std::uint8_t {
  kCodeLine = 0x01,    // the first byte of an instruction written as one
  kInCode = 0x02,      // a byte of such an instruction
  kGap = 0x04,         // left out of the source
  kLabelled = 0x08,    // a line start that gets a label
  kFlowTarget = 0x10,  // a line that jumps, tables or code pointers lead to
  kLineStart = 0x20,   // a data line starts here: comments, tables (and every label)
  kAddress = 0x40,     // an instruction line whose immediate is written as an address
  kRemarked = 0x80,    // an instruction line with a remark: not reached, jump table
};

// One flag of the layout, read and set like a set of addresses.
class LineFlags {
 public:
  LineFlags(std::uint8_t* flags, std::uint8_t flag) : flags_(flags), flag_(flag) {}
  bool operator[](std::size_t address) const { return (flags_[address] & flag_) != 0; }
  void set(std::size_t address) { flags_[address] |= flag_; }
  void SetRange(std::size_t from, std::size_t to) {
    for (std::size_t a = from; a < to; ++a) set(a);
  }

 private:
  std::uint8_t* flags_;
  std::uint8_t flag_;
};

struct Layout {
  Layout() = default;
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  std::array<std::uint8_t, common::kAddressSpace> flags{};
  LineFlags code_line{flags.data(), kCodeLine};
  LineFlags in_code{flags.data(), kInCode};
  LineFlags gap{flags.data(), kGap};
  LineFlags labelled{flags.data(), kLabelled};
  LineFlags flow_target{flags.data(), kFlowTarget};
  LineFlags line_start{flags.data(), kLineStart};
  LineFlags addresses{flags.data(), kAddress};
  LineFlags remarked{flags.data(), kRemarked};
  // The control file's comments, by the line they stand before.
  std::multimap<std::uint16_t, std::string> comments;
  NameSet names;  // the SFR and bit names the instructions are written by
};

struct LayoutRules {
  bool sfr_names = true;  // direct and bit addresses by their names
};

// Plans the source of the image from what the analysis found. Instructions
// are taken in address order; one that starts inside an instruction already
// taken is not written as such, and a jump to it names the address inside
// that instruction.
void PlanLayout(const common::MemoryImage& image, const Findings& findings,
                const LayoutRules& rules, Layout& layout);

// How the source names an address that an instruction jumps to: a label on
// the line that holds it, and its distance from the line's first byte
// (1 or 2 inside an instruction, else 0). Nothing when no line holds it
// (a byte the image lacks or one left to an ORG): the address is written as
// a number then.
struct Reference {
  std::uint16_t line;
  std::uint8_t offset;
};
std::optional<Reference> ReferenceTo(const common::MemoryImage& image, const Layout& layout,
                                     std::uint16_t target);

}  // namespace disassembler
