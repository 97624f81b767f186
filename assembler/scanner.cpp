#include "assembler/scanner.h"

#include <algorithm>

#include "common/hex_text.h"

namespace assembler {

void LoadSourceLine(Scanner& s, std::string_view text) {
  std::size_t keep = std::min(text.size(), kMaxSourceLine);
  std::copy_n(text.data(), keep, s.SourceLine.data());
  StartSourceLine(s, keep, text.size() > keep);
}

void StartSourceLine(Scanner& s, std::size_t length, bool cut) {
  s.SourceLine[length] = kLineSentinel;
  s.LineLength = length + 1;
  s.Cursor = 0;
  s.LineCut = cut;
}

namespace {

// Collects the name characters from Cursor on into TokenText (at most
// kMaxTokenText of them kept) and returns the number of characters read.
std::size_t CollectName(Scanner& s) {
  std::size_t start = s.Cursor;
  while (IsNameChar(CurrentChar(s))) ++s.Cursor;
  std::size_t length = s.Cursor - start;
  s.TokenText.assign(s.SourceLine.data() + start, length);
  return length;
}

void AcceptChar(Scanner& s, char c) {
  if (CurrentChar(s) == c) ++s.Cursor;
}

}  // namespace

bool ReadIdentifier(Scanner& s) {
  if (!IsLetter(CurrentChar(s))) return false;
  CollectName(s);
  return true;
}

bool SkipReadIdentifier(Scanner& s) {
  SkipBlanks(s);
  return ReadIdentifier(s);
}

bool ReadNumber(Scanner& s, std::uint16_t& value) {
  std::size_t start = s.Cursor;
  if (!IsDigit(CurrentChar(s))) return false;
  std::size_t length = CollectName(s);
  const char* token = s.SourceLine.data() + start;
  char suffix = token[length - 1];
  int base = 10;
  std::size_t digits = length;
  if (suffix == 'H') {
    base = 16;
    --digits;
  } else if (suffix == 'B') {
    base = 2;
    --digits;
  }
  std::uint16_t v = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    int d = common::HexDigitValue(token[i]);
    if (d < 0 || d >= base) {
      s.Cursor = start;
      return false;
    }
    v = static_cast<std::uint16_t>(v * base + d);
  }
  value = v;
  return true;
}

void SkipAcceptChar(Scanner& s, char c) {
  SkipBlanks(s);
  AcceptChar(s, c);
}

bool MatchWord(Scanner& s, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (CurrentChar(s, i) != word[i]) return false;
  }
  s.Cursor += word.size();
  return true;
}

bool ReadQuotedText(Scanner& s) {
  s.TokenText.clear();
  bool cut = false;
  for (;;) {
    char c = CurrentChar(s);
    if (c == kLineSentinel || c == '\'') break;
    if (s.TokenText.full()) cut = true;
    s.TokenText.push_back(c);
    ++s.Cursor;
  }
  bool closed = MatchChar(s, '\'');
  return closed && !cut;
}

StringLiteral ReadStringLiteral(Scanner& s) {
  if (!SkipMatchChar(s, '\'')) return StringLiteral::kNone;
  // A literal that runs to the end of the line, or one longer than the token
  // limit (whose further characters are dropped), does not give what the
  // source asked for.
  return ReadQuotedText(s) ? StringLiteral::kWhole : StringLiteral::kFaulty;
}

}  // namespace assembler
