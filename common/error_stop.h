#pragma once
// The console error stop of the loader and the converter: the message, a
// request to press Enter, and a wait for one typed line. FatalError then ends
// the program with exit code 1 (a ProgramStop, common/program_stop.h).

#include <string>
#include <string_view>

#include "common/console.h"

namespace common {

// A source of typed lines: the user's Enter after an error. The programs read
// them with platform::FdLineSource (platform/fd_line_source.h).
class LineSource {
 public:
  virtual ~LineSource() = default;
  // Reads one line; false at the end of input (then nobody is there to press
  // Enter, and the program goes on at once).
  virtual bool ReadLine(std::string& line) = 0;
};

// No input at all: nobody is there to type, so every read finds the end and
// an error message goes on at once.
class EndedLineSource : public LineSource {
 public:
  bool ReadLine(std::string&) override { return false; }
};

void ShowError(Console& console, LineSource& input, std::string_view message);
[[noreturn]] void FatalError(Console& console, LineSource& input, std::string_view message);

}  // namespace common
