#pragma once
// The source line scanner: small operations on SourceLine at Cursor, shared by
// every parser of the assembler. A failed attempt leaves Cursor where it was,
// except where an operation says otherwise.

#include <cstdint>
#include <string_view>

#include "assembler/assembler_state.h"

namespace assembler {

// The character at Cursor + offset; the end mark anywhere past the line, so
// no scan can read beyond it.
inline char CurrentChar(const Assembler& as, std::size_t offset = 0) {
  std::size_t i = as.Cursor + offset;
  return i < as.LineLength ? as.SourceLine[i] : kLineSentinel;
}

bool IsLetter(char c);
bool IsNameChar(char c);
bool IsDigit(char c);
bool IsBlank(char c);

// Puts a line into SourceLine with its end mark and sets Cursor to the start.
// A longer text than kMaxSourceLine keeps its first kMaxSourceLine
// characters and sets LineCut.
void LoadSourceLine(Assembler& as, std::string_view text);
// The same for a line whose `length` characters (at most kMaxSourceLine)
// already stand in SourceLine; `cut` tells whether the source line was longer.
void StartSourceLine(Assembler& as, std::size_t length, bool cut);

void SkipBlanks(Assembler& as);
bool ReadIdentifier(Assembler& as);
bool SkipReadIdentifier(Assembler& as);
bool ReadNumber(Assembler& as, std::uint16_t& value);
void AcceptChar(Assembler& as, char c);
void SkipAcceptChar(Assembler& as, char c);
bool MatchChar(Assembler& as, char c);
bool SkipMatchChar(Assembler& as, char c);
bool MatchWord(Assembler& as, std::string_view word);
bool ReadStringLiteral(Assembler& as);

// Collects the characters up to the next quote or the end of the line into
// TokenText (at most kMaxTokenText kept) and steps over a closing quote.
// True when the text was closed by a quote and kept whole.
bool ReadQuotedText(Assembler& as);

}  // namespace assembler
