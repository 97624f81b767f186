#pragma once
// Assembly of one source line (label, operation word, end-of-line test, the
// label's value, the line to the sink, the next address) and the two passes
// over the lines of a source.
//
// The pass loop is the assembler's hot path: it is a template over the
// concrete line source and sink, so that the driver's calls to its final
// classes are direct and can be inlined.

#include <concepts>
#include <cstdint>

#include "assembler/assembler.h"
#include "assembler/directives.h"
#include "assembler/keywords.h"
#include "assembler/object_code.h"
#include "assembler/scanner.h"

namespace assembler {

// The line in the scanner, with Cursor at its start, up to its bytes: the
// label, the operation word and its handler, the end-of-line test and the
// label's value. AssembleLine's first part.
void AssembleStatement(StatementContext& ctx, const Dictionary& dictionary);

// The line in the scanner, with Cursor at its start: AssembleStatement, then
// in pass 2 the line's stored bytes with their addresses and the line itself
// to `sink`, then the count of bytes and the next line's address.
template <std::derived_from<ObjectSink> Sink>
void AssembleLine(StatementContext& ctx, const Dictionary& dictionary, Sink& sink) {
  ObjectCode& code = ctx.code;
  const std::uint16_t address = code.LocationCounter.value;
  AssembleStatement(ctx, dictionary);
  if (ctx.run.Pass == 2) {
    const std::uint32_t stored = StoredObjectCount(code);
    for (std::uint32_t i = 0; i < stored; ++i) {
      sink.PutByte(code.ObjectBuffer[i],
                   static_cast<std::uint16_t>(code.LocationCounter.value + i));
    }
    sink.EndLine(ctx, code, address);
  }
  ctx.run.ByteTotal += code.ObjectCount;
  code.LocationCounter.value =
      static_cast<std::uint16_t>(code.LocationCounter.value + code.ReserveCount + code.ObjectCount);
}

// Where the passes read the source's lines from (the driver's source file, a
// test's lines in memory):
//   StartPass(pass) readies pass 1 or 2 from the first line; false when the
//     source cannot be read in this pass, which then assembles nothing;
//   ReadLine(scanner) puts the next line into the scanner; false at the end
//     of the source.
template <typename T>
concept SourceLines = requires(T& lines, int pass, Scanner& scanner) {
  { lines.StartPass(pass) } -> std::same_as<bool>;
  { lines.ReadLine(scanner) } -> std::same_as<bool>;
};

// Sets the run to the start of pass `pass` (1 or 2): location counter 0, no
// line read, no END met, no byte counted.
void ResetPass(RunState& run, ObjectCode& code, int pass);

// Both passes over the lines, from an empty symbol table and no errors:
// pass 1 fixes the labels' values, pass 2 assembles again and hands each
// line to `sink`. A pass ends at the end of the source or after END.
template <SourceLines Lines, std::derived_from<ObjectSink> Sink>
void RunPasses(Assembler& as, Lines& lines, Sink& sink) {
  as.labels.Symbols.Clear();
  as.diagnostics.ErrorCount = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    ResetPass(as.run, as.code, pass);
    if (!lines.StartPass(pass)) continue;
    while (!as.run.EndOfSource) {
      if (!lines.ReadLine(as.scanner)) {
        as.run.EndOfSource = true;
        break;
      }
      as.diagnostics.LineErrorCount = 0;
      ++as.run.LineNumber;
      AssembleLine(as, as.dictionary, sink);
    }
  }
}

}  // namespace assembler
