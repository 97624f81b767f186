#pragma once
// The plan of the source before it is written: which bytes are written as
// instructions and which as data, where labels stand, which runs of an
// unprogrammed EPROM are left to an ORG, and which SFR names are used.

#include <cstdint>
#include <optional>

#include "disassembler/image.h"
#include "disassembler/names.h"

namespace disassembler {

// A run of at least this many unreached FF bytes of a binary image is left
// out of the source (an ORG skips it): bin fills it with FF again.
inline constexpr std::size_t kMinimumGap = 16;

struct Layout {
  AddressSet code_line;  // the first byte of each instruction written as one
  AddressSet in_code;    // every byte of those instructions
  AddressSet gap;        // bytes left out of the source
  AddressSet labelled;   // line starts that get a label
  NameSet names;         // the SFR and bit names the instructions are written by
};

struct LayoutRules {
  bool binary_image = false;  // the input was a BIN file: FF is unprogrammed
  bool sfr_names = true;      // direct and bit addresses by their names
};

// Plans the source of the image, whose reached code starts at the addresses
// of `code` (FollowCode). Instructions are taken in address order; one that
// starts inside an instruction already taken is not written as such, and a
// jump to it names the address inside that instruction.
void PlanLayout(const Image& image, const AddressSet& code, const LayoutRules& rules,
                Layout& layout);

// How the source names an address that an instruction jumps to: a label on
// the line that holds it, and its distance from the line's first byte
// (1 or 2 inside an instruction, else 0). Nothing when no line holds it
// (a byte the image lacks or one left to an ORG): the address is written as
// a number then.
struct Reference {
  std::uint16_t line;
  std::uint8_t offset;
};
std::optional<Reference> ReferenceTo(const Image& image, const Layout& layout,
                                     std::uint16_t target);

}  // namespace disassembler
