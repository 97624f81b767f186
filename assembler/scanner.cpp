#include "assembler/scanner.h"

#include <algorithm>

#include "assembler/diagnostics.h"
#include "common/hex_text.h"

namespace assembler {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void LoadSourceLine(Assembler& as, std::string_view text) {
  std::size_t keep = std::min(text.size(), kMaxSourceLine);
  std::copy_n(text.data(), keep, as.SourceLine.data());
  StartSourceLine(as, keep, text.size() > keep);
}

void StartSourceLine(Assembler& as, std::size_t length, bool cut) {
  as.SourceLine[length] = kLineSentinel;
  as.LineLength = length + 1;
  as.Cursor = 0;
  as.LineCut = cut;
}

void SkipBlanks(Assembler& as) {
  while (IsBlank(CurrentChar(as))) ++as.Cursor;
}

namespace {

// Collects the name characters from Cursor on into TokenText (at most
// kMaxTokenText of them kept) and returns the number of characters read.
std::size_t CollectName(Assembler& as) {
  std::size_t start = as.Cursor;
  while (IsNameChar(CurrentChar(as))) ++as.Cursor;
  std::size_t length = as.Cursor - start;
  as.TokenText.assign(as.SourceLine.data() + start, std::min(length, kMaxTokenText));
  return length;
}

}  // namespace

bool ReadIdentifier(Assembler& as) {
  if (!IsLetter(CurrentChar(as))) return false;
  CollectName(as);
  return true;
}

bool SkipReadIdentifier(Assembler& as) {
  SkipBlanks(as);
  return ReadIdentifier(as);
}

bool ReadNumber(Assembler& as, std::uint16_t& value) {
  std::size_t start = as.Cursor;
  if (!IsDigit(CurrentChar(as))) return false;
  std::size_t length = CollectName(as);
  const char* token = as.SourceLine.data() + start;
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
      as.Cursor = start;
      return false;
    }
    v = static_cast<std::uint16_t>(v * base + d);
  }
  value = v;
  return true;
}

void AcceptChar(Assembler& as, char c) {
  if (CurrentChar(as) == c) ++as.Cursor;
}

void SkipAcceptChar(Assembler& as, char c) {
  SkipBlanks(as);
  AcceptChar(as, c);
}

bool MatchChar(Assembler& as, char c) {
  if (CurrentChar(as) != c) return false;
  ++as.Cursor;
  return true;
}

bool SkipMatchChar(Assembler& as, char c) {
  SkipBlanks(as);
  return MatchChar(as, c);
}

bool MatchWord(Assembler& as, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (CurrentChar(as, i) != word[i]) return false;
  }
  as.Cursor += word.size();
  return true;
}

bool ReadQuotedText(Assembler& as) {
  as.TokenText.clear();
  bool cut = false;
  for (;;) {
    char c = CurrentChar(as);
    if (c == kLineSentinel || c == '\'') break;
    if (as.TokenText.size() < kMaxTokenText) {
      as.TokenText.push_back(c);
    } else {
      cut = true;
    }
    ++as.Cursor;
  }
  bool closed = MatchChar(as, '\'');
  return closed && !cut;
}

bool ReadStringLiteral(Assembler& as) {
  if (!SkipMatchChar(as, '\'')) return false;
  // A literal that runs to the end of the line, or one longer than the token
  // limit (whose further characters are dropped), does not give what the
  // source asked for.
  if (!ReadQuotedText(as)) ReportError(as, 1, "string length");
  return true;
}

}  // namespace assembler
