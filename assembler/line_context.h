#pragma once
// The parts of the state that every operation on the current line works on:
// the pass and the line's number, the scanner, the diagnostics. ReportError
// needs no more.
//
// The state is a chain of contexts, each holding its parts and the narrower
// one as its base: LineContext (here), ExprContext (expressions.h: the
// labels, the options, the line's address), StatementContext
// (object_code.h: the object code), Assembler (assembler.h: the rest). A
// unit takes the narrowest context that holds what it reads, and a
// reference to it costs nothing: its parts stand at fixed places in the
// state.

#include <cstdint>
#include <string>

#include "assembler/scanner.h"
#include "common/console.h"

namespace assembler {

// The pass and its counts. The counts are kept wide so that the listing and
// the summary show true values for sources of any size.
struct RunState {
  int Pass = 1;
  std::uint32_t LineNumber = 0;
  std::uint32_t ByteTotal = 0;
  bool EndOfSource = false;
  int ExitCode = 0;
};

// The errors of the run, the first error of the current line, and where the
// errors are shown.
struct Diagnostics {
  common::Console* console = nullptr;    // every error that is shown
  common::Console* GnuErrors = nullptr;  // with -GNU: standard error too; else none
  std::string SourceName;                // the source's path as it was opened (or looked for)
  std::uint32_t ErrorCount = 0;          // lines with an error
  std::uint32_t LineErrorCount = 0;
  std::string LineErrorMessage;
  std::string MarkerLine;
  std::string Scratch;  // the console's report, kept to avoid allocating
};

struct LineContext {
  RunState run;
  Scanner scanner;
  Diagnostics diagnostics;
};

}  // namespace assembler
