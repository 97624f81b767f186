#pragma once
// The hex-to-binary converter: reads NAME.HEX in the plain hex format into
// the memory image and writes the used part of it, from address 0, to
// NAME.BIN.

#include <string>
#include <vector>

#include "common/console.h"
#include "common/error_stop.h"
#include "common/file_system.h"
#include "common/memory_image.h"
#include "common/output_file.h"
#include "common/text_line.h"

namespace converter {

// What the converter works with: messages go to `console`; the line typed
// after an error comes from `input`; the hex file and the binary file are in
// `files`.
struct Devices {
  common::Console* console = nullptr;
  common::LineSource* input = nullptr;
  common::FileSystem* files = nullptr;
};

// The command line: the last word, upper-cased and without ".HEX" if it has
// it, names NAME.HEX and NAME.BIN.
struct Options {
  std::string BaseName;
};

// The hex file being read, the image it fills (32 KiB, as on DOS) and the
// binary file written from the image.
struct Data {
  common::MemoryImage Image = {.Top = common::kTopImageAddress};
  common::TextReader HexFile;
  common::OutputFile BinFile;
};

// What the run found that makes it fail without ending it early.
struct RunState {
  // A record failed its checksum: NAME.BIN is still written, but the run
  // does not count as a success.
  bool ChecksumFailed = false;
  // NAME.HEX could not be opened, so nothing was converted.
  bool HexFileMissing = false;
};

// The whole state of one run, in named parts; tests make a fresh one for
// each case, or only the part a step works on.
struct Converter {
  Devices devices;
  Options options;
  Data data;
  RunState run;
};

// The text of --help: bin has no options of its own.
std::string UsageText();

// Every word in turn, then the line that names the conversion. A word that
// begins with "-" ends the run before anything is opened: a ProgramStop with
// exit code 1 and "unknown option -WORD (see --help)".
void ParseCommandLine(Options& options, const Devices& devices,
                      const std::vector<std::string>& words);

// The whole run over a fresh Converter; returns the exit code. A fatal error
// in the hex file ends the run with a ProgramStop of exit code 1, a file that
// cannot be read or written with the input/output error stop.
int RunBin(Converter& cv, const std::vector<std::string>& words);

}  // namespace converter
