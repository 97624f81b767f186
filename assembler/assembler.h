#pragma once
// The whole state of one run of the assembler, in named parts. Each unit
// defines the part it owns and works on it, or on the few parts it reads
// (LineContext, ExprContext, StatementContext); only the pass loop and the
// driver take the whole. Tests make a fresh one for each case.

#include <string>

#include "assembler/diagnostics.h"
#include "assembler/directives.h"
#include "assembler/expressions.h"
#include "assembler/hex_writer.h"
#include "assembler/keywords.h"
#include "assembler/line_context.h"
#include "assembler/listing.h"
#include "assembler/object_code.h"
#include "assembler/options.h"
#include "assembler/scanner.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/text_line.h"

namespace assembler {

// The source file, opened afresh in each pass, and the files the run works
// with: the source is read from them, the listing and the hex file are
// created in them.
struct Source {
  common::FileSystem* files = nullptr;
  common::TextReader SourceFile;  // open while a pass found the source
};

// Where the results go: the console for the banner, the errors and the
// summary; standard error for the errors with -GNU; the listing; the hex
// file.
struct Outputs {
  common::Console* console = nullptr;
  common::Console* errors = nullptr;
  Listing listing;
  HexWriter hex;
};

struct Assembler {
  Options options;
  RunState run;
  Source source;
  Scanner scanner;
  Labels labels;
  ObjectCode code;
  Diagnostics diagnostics;
  Dictionary dictionary;
  Outputs outputs;

  // The narrow view of the parts above that the handlers of the operation
  // words get (and the operands and expressions they call, each the part of
  // it that it reads), made once with the state, which is therefore neither
  // copied nor moved.
  StatementContext context{
      {{run, scanner, code, diagnostics}, code.LocationCounter, labels.Symbols, options}, labels};
};

}  // namespace assembler
