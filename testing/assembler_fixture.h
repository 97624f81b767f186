#pragma once
// A fresh assembler for the assembler's unit tests, with its console
// captured and both keyword tries built, and helpers that assemble single
// lines or whole sources in memory (no files).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/directives.h"
#include "assembler/keywords.h"
#include "assembler/line_assembly.h"
#include "assembler/object_code.h"
#include "assembler/scanner.h"
#include "common/hex_text.h"
#include "testing/assembler_sink.h"
#include "testing/console_doubles.h"

namespace testing_support {

class AssemblerTest : public testing::Test {
 protected:
  AssemblerTest() : as_ptr(std::make_unique<assembler::Assembler>()), as(*as_ptr) {
    as.outputs.console = &console;
    as.outputs.errors = &errors;
    as.diagnostics.console = &console;
    as.options.HexFileEnabled = false;
    assembler::InitMnemonics(as.dictionary);
    assembler::InitDirectives(as.dictionary);
  }

  // Puts a line into the scanner, as the pass loop does for each line read.
  void Load(std::string_view text) {
    assembler::LoadSourceLine(as.scanner, text);
    as.diagnostics.LineErrorCount = 0;
    ++as.run.LineNumber;
  }

  // Assembles the line in the scanner.
  void Assemble() {
    testing_support::MemorySink sink;
    assembler::AssembleLine(as, as.dictionary, sink);
  }

  // Assembles one line in the given pass at the given address and returns
  // its object bytes as hexadecimal text ("75 30 FF").
  std::string Line(std::string_view text, int pass = 2, std::uint16_t address = 0) {
    as.run.Pass = pass;
    as.code.LocationCounter = assembler::ExprValue{address, true};
    Load(text);
    Assemble();
    return Bytes();
  }

  // Runs both passes over the lines, in memory, and returns the object
  // bytes of every line of pass 2.
  std::vector<std::string> Source(const std::vector<std::string>& lines) {
    LinesInMemory source(lines);
    testing_support::MemorySink sink;
    assembler::RunPasses(as, source, sink);
    return sink.lines;
  }

  std::string Bytes() const {
    std::string s;
    std::uint32_t n = assembler::StoredObjectCount(as.code);
    for (std::uint32_t i = 0; i < n; ++i) {
      if (i) s.push_back(' ');
      common::AppendHexByte(s, as.code.ObjectBuffer[i]);
    }
    return s;
  }

  // The message of the current line's first error, or "" when it has none.
  std::string Error() const {
    return as.diagnostics.LineErrorCount ? as.diagnostics.LineErrorMessage : "";
  }

  testing_support::StringConsole console;
  testing_support::StringConsole errors;  // standard error, written with -GNU
  std::unique_ptr<assembler::Assembler> as_ptr;
  assembler::Assembler& as;

 private:
  // The lines of a source in memory, the same in both passes.
  class LinesInMemory {
   public:
    explicit LinesInMemory(const std::vector<std::string>& lines) : lines_(lines) {}
    bool StartPass(int) {
      next_ = 0;
      return true;
    }
    bool ReadLine(assembler::Scanner& scanner) {
      if (next_ == lines_.size()) return false;
      assembler::LoadSourceLine(scanner, lines_[next_++]);
      return true;
    }

   private:
    const std::vector<std::string>& lines_;
    std::size_t next_ = 0;
  };
};

}  // namespace testing_support
