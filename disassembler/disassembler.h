#pragma once
// The whole state of one run of the disassembler, in the parts its steps
// work on: the command line, the input image and control file, what the
// analysis found in the image, and the plan of the source. Tests make a
// fresh one for each case.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/file_system.h"
#include "disassembler/control_file.h"
#include "disassembler/findings.h"
#include "disassembler/image_reader.h"
#include "disassembler/layout.h"

namespace disassembler {

struct Options {
  std::string InputName;                   // the file word, upper-cased
  std::vector<std::uint16_t> EntryPoints;  // from -E=, in the order given
  std::optional<std::uint16_t> Origin;     // -ORG=: the vector table, and where a BIN is loaded
  std::vector<std::uint16_t> Vectors;      // -VEC=: more vectors, from the vector table's start
  std::string ControlFile;                 // -CTL=, upper-cased; else NAME.CTL when there
  bool SfrNames = true;                    // false with -NOSFR
};

struct Disassembler {
  // The source goes to `output` (standard output), messages to `errors`
  // (standard error); the input is read from `files`.
  common::Console* output = nullptr;
  common::Console* errors = nullptr;
  common::FileSystem* files = nullptr;

  Options options;
  Input input;
  Control control;
  Findings analysis;
  Layout layout;
};

}  // namespace disassembler
