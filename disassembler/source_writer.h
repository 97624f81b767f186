#pragma once
// Writing the source: the image as quarbo's own language, which quarbo
// assembles back to the same bytes at the same addresses.
//
//   ; PROG.BIN: binary image, code followed from 0000
//   SP      EQU     81H
//
//           ORG     0000H
//           LJMP    L0030                   ; 0000: 02 00 30
//           DB      0FFH,0FFH,41H           ; 0003: ..A
//   L0030:  MOV     SP,#5FH                 ; 0030: 75 81 5F
//           MOV     DPTR,#D0040             ; 0033: 90 00 40
//           ...
//   D0040:  DB      'Firmware V1.07',00H    ; 0040
//           END
//
// Labels are Lxxxx after the address of their line for code and for what
// jumps lead to, Fxxxx for code that nothing reaches, Dxxxx for data that
// the code points to, or the control file's names; a target inside an
// instruction is Lxxxx+n. Numbers are hexadecimal with the suffix H and a
// leading 0 before a letter digit. The comment of an instruction line holds
// its address and bytes (and a remark: "not reached", "jump table"), that of
// a DB line of bytes its address and the bytes as ASCII text (other bytes
// as "."), that of a table its address, bytes and what it is. Lines end with
// CR LF.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/memory_image.h"
#include "disassembler/findings.h"
#include "disassembler/layout.h"
#include "disassembler/text_output.h"

namespace disassembler {

// What the first comment line tells about the input.
struct SourceTitle {
  std::string_view file_name;
  std::string_view format;  // "binary image", "plain hex", "Intel HEX"
  std::span<const std::uint16_t> entries;
};

// Columns of the mnemonic, the operands and the comment.
inline constexpr std::size_t kMnemonicColumn = 8;
inline constexpr std::size_t kOperandColumn = 16;
inline constexpr std::size_t kCommentColumn = 40;

// The longest string of a DB line: quarbo keeps 100 characters of a string.
inline constexpr std::size_t kLongestString = 100;

void WriteSource(const common::MemoryImage& image, const Findings& findings, const Layout& layout,
                 const LayoutRules& rules, const SourceTitle& title, TextOutput& out);

// The file name as the title shows it: every control character, every byte
// beyond ASCII and the backslash written as \xHH (\\ for the backslash), so
// that the comment holds only printable ASCII; of a long name its last 100
// characters, after "...".
std::string TitleName(std::string_view file_name);

}  // namespace disassembler
