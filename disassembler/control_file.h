#pragma once
// The control file: what the user knows about an image, one directive a
// line, which overrides what the disassembler would find by itself.
//
//   ; comments after a semicolon, addresses in hex (0FFFFH, ffff, 1A2B)
//   CODE 0100          follow code from 0100
//   DATA 0200-020F     bytes, never code
//   TEXT 0210-022F     text (printable characters as strings)
//   WORDS 0230-023F    DW lines (16-bit words, high byte first)
//   IWORDS 0240-024F   DI lines (low byte first)
//   LABEL 0100 START   the label of the line at 0100
//   COMMENT 0100 text  a comment line before the line at 0100

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"

namespace disassembler {

struct ControlRange {
  enum class Kind : std::uint8_t { kData, kText, kWords, kIWords };
  Kind kind;
  std::uint16_t first;
  std::uint16_t last;  // included
};

struct ControlLabel {
  std::uint16_t address;
  std::string text;  // the label's name, or the comment's text
};

struct Control {
  std::vector<std::uint16_t> code;
  std::vector<ControlRange> ranges;  // in the file's order: a later one wins
  std::vector<ControlLabel> labels;
  std::vector<ControlLabel> comments;
};

// An address in hexadecimal digits of either case, with an optional suffix
// H (so 0FFFFH, as the source writes it, is an address too), at most FFFF.
// The command line and the control file take addresses so.
bool ParseAddress(std::string_view text, std::uint16_t& address);

// Reads one line of a control file into `control`. False with `error` set
// (what is wrong with the line) for a line that is none of the directives.
bool ReadControlLine(std::string_view line, Control& control, std::string& error);

// Reads the control file `name` of `files` (the whole path, found without
// regard to case). False with `error` set: the file cannot be opened, or
// "NAME:LINE: what" for a line that cannot be read. A read error on the open
// file is the I/O error stop.
bool ReadControlFile(common::FileSystem& files, const std::string& name, Control& control,
                     std::string& error);

}  // namespace disassembler
