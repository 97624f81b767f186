#pragma once
// The plan of the source before it is written: which bytes are written as
// instructions and which as data, where lines start and labels stand, which
// runs of an unprogrammed EPROM are left to an ORG, and which SFR names are
// used.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "disassembler/findings.h"
#include "disassembler/image.h"
#include "disassembler/names.h"

namespace disassembler {

struct Layout {
  AddressSet code_line;    // the first byte of each instruction written as one
  AddressSet in_code;      // every byte of those instructions
  AddressSet gap;          // bytes left out of the source
  AddressSet labelled;     // line starts that get a label
  AddressSet flow_target;  // lines that jumps, tables or code pointers lead to
  AddressSet line_start;   // where a data line must start: labels, comments, tables, text
  // The control file's comments, by the line they stand before.
  std::multimap<std::uint16_t, std::string> comments;
  NameSet names;  // the SFR and bit names the instructions are written by
};

struct LayoutRules {
  bool binary_image = false;  // the input was a BIN file: FF is unprogrammed
  bool sfr_names = true;      // direct and bit addresses by their names
};

// Plans the source of the image from what the analysis found. Instructions
// are taken in address order; one that starts inside an instruction already
// taken is not written as such, and a jump to it names the address inside
// that instruction.
void PlanLayout(const Image& image, const Findings& findings, const LayoutRules& rules,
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
