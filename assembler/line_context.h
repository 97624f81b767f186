#pragma once
// The line being assembled, as the operations on it see it: the pass and
// the line's number, the scanner, the object code and the diagnostics.
// EmitByte and ReportError need no more; the expressions, the operands and
// the handlers get a little more on top (ExprContext, StatementContext).

#include <cstdint>

#include "assembler/scanner.h"

namespace assembler {

struct ObjectCode;   // object_code.h
struct Diagnostics;  // diagnostics.h

// The pass and its counts. The counts are kept wide so that the listing and
// the summary show true values for sources of any size.
struct RunState {
  int Pass = 1;
  std::uint32_t LineNumber = 0;
  std::uint32_t ByteTotal = 0;
  bool EndOfSource = false;
  int ExitCode = 0;
};

struct LineContext {
  RunState& run;
  Scanner& scanner;
  ObjectCode& code;
  Diagnostics& diagnostics;
};

}  // namespace assembler
