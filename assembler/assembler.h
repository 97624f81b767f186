#pragma once
// The whole state of one run of the assembler, in named parts. Each unit
// defines the part it owns and works on it, or on the narrowest context that
// holds the parts it reads (LineContext, ExprContext, StatementContext: see
// line_context.h); only the pass loop and the driver take the whole. Tests
// make a fresh one for each case.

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

// The state: the parts of the contexts it derives from (the run, the
// scanner, the diagnostics; the labels, the options; the object code), and
// the source, the keyword dictionary and the outputs. It is neither copied
// nor moved: the expressions' context points into its object code.
struct Assembler : StatementContext {
  Source source;
  Dictionary dictionary;
  Outputs outputs;
};

}  // namespace assembler
