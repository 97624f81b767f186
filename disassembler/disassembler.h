#pragma once
// The whole state of one run of the disassembler, in the parts its steps
// work on: the command line, the input image, the code found in it, and the
// plan of the source. Tests make a fresh one for each case.

#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/file_system.h"
#include "disassembler/image.h"
#include "disassembler/image_reader.h"
#include "disassembler/layout.h"

namespace disassembler {

struct Options {
  std::string InputName;                   // the file word, upper-cased
  std::vector<std::uint16_t> EntryPoints;  // from -E=, in the order given
  bool SfrNames = true;                    // false with -NOSFR
};

struct Analysis {
  std::vector<std::uint16_t> Entries;  // where code was followed from
  AddressSet Code;                     // the first byte of each instruction reached
};

struct Disassembler {
  // The source goes to `output` (standard output), messages to `errors`
  // (standard error); the input is read from `files`.
  common::Console* output = nullptr;
  common::Console* errors = nullptr;
  common::FileSystem* files = nullptr;

  Options options;
  Input input;
  Analysis analysis;
  Layout layout;
};

}  // namespace disassembler
