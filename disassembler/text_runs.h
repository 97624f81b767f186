#pragma once
// Text in the data: a run of at least 4 printable characters that a CR, LF,
// TAB or 0 follows, as strings and messages end, is written as DB 'text';
// and the tables of pointers to it.

#include "common/memory_image.h"
#include "disassembler/findings.h"

namespace disassembler {

// The fewest printable characters that make text.
inline constexpr std::size_t kShortestText = 4;

// Marks the text among the bytes that are neither code found nor data
// already: the characters and the line ends and 0 after them.
void FindText(const common::MemoryImage& image, Findings& findings);

// Tables of pointers to text and to tables that the code reads: from each
// address the code reads, entries of a compiler's pointer to the code memory
// (low byte, high byte, 80H), or two or more 16-bit addresses (low byte
// first) of text, for as long as they point so. Their targets are data the
// code points to, where text is split (a run before one that is shorter
// than text is bytes again).
void FindPointerTables(const common::MemoryImage& image, Findings& findings);

// Whether `address` starts a string of the text found: text, after a byte
// that is no text or no printable character.
bool StartsText(const common::MemoryImage& image, const Findings& findings, std::size_t address);

// Whether the source writes the byte inside a string: printable ASCII but
// the quote, which ends a string in quarbo's language.
constexpr bool InString(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F && byte != '\''; }

}  // namespace disassembler
