#pragma once
// The source line scanner: the line being assembled and small operations on
// it at Cursor, shared by every parser of the assembler. A failed attempt
// leaves Cursor where it was, except where an operation says otherwise. The
// scanner needs nothing but its own state.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace assembler {

// End mark of every source line; no character class contains it.
inline constexpr char kLineSentinel = 0x11;
// A source line keeps at most this many characters before its end mark.
inline constexpr std::size_t kMaxSourceLine = 255;
inline constexpr std::size_t kMaxTokenText = 100;

// The text of the last token read: at most kMaxTokenText characters, in
// place, so that reading a name copies a few bytes and calls nothing. A
// character appended when it is full is dropped.
class TokenString {
 public:
  void clear() { size_ = 0; }
  void push_back(char c) {
    if (size_ < kMaxTokenText) chars_[size_++] = c;
  }
  // The first kMaxTokenText characters of `text`.
  void assign(const char* text, std::size_t length) {
    size_ = length < kMaxTokenText ? length : kMaxTokenText;
    for (std::size_t i = 0; i < size_; ++i) chars_[i] = text[i];
  }
  bool full() const { return size_ == kMaxTokenText; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return chars_[i]; }
  const char* begin() const { return chars_.data(); }
  const char* end() const { return chars_.data() + size_; }
  operator std::string_view() const { return {chars_.data(), size_}; }
  friend bool operator==(const TokenString& a, std::string_view b) {
    return std::string_view(a) == b;
  }

 private:
  std::array<char, kMaxTokenText> chars_{};
  std::size_t size_ = 0;
};

struct Scanner {
  // The line with its end mark, and the position of the next character to
  // examine (0-based).
  std::array<char, kMaxSourceLine + 1> SourceLine{};
  std::size_t LineLength = 0;  // characters in SourceLine, end mark included
  std::size_t Cursor = 0;
  TokenString TokenText;
  bool LineCut = false;  // the source line was longer than the line limit
};

// The character at Cursor + offset; the end mark anywhere past the line, so
// no scan can read beyond it.
inline char CurrentChar(const Scanner& s, std::size_t offset = 0) {
  std::size_t i = s.Cursor + offset;
  return i < s.LineLength ? s.SourceLine[i] : kLineSentinel;
}

// The character classes and the smallest steps are inline: every parser of
// the assembler runs them for each character it looks at.
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Puts a line into SourceLine with its end mark and sets Cursor to the start.
// A longer text than kMaxSourceLine keeps its first kMaxSourceLine
// characters and sets LineCut.
void LoadSourceLine(Scanner& s, std::string_view text);
// The same for a line whose `length` characters (at most kMaxSourceLine)
// already stand in SourceLine; `cut` tells whether the source line was longer.
void StartSourceLine(Scanner& s, std::size_t length, bool cut);

inline void SkipBlanks(Scanner& s) {
  while (IsBlank(CurrentChar(s))) ++s.Cursor;
}
bool ReadIdentifier(Scanner& s);
bool SkipReadIdentifier(Scanner& s);
bool ReadNumber(Scanner& s, std::uint16_t& value);
void SkipAcceptChar(Scanner& s, char c);
inline bool MatchChar(Scanner& s, char c) {
  if (CurrentChar(s) != c) return false;
  ++s.Cursor;
  return true;
}
inline bool SkipMatchChar(Scanner& s, char c) {
  SkipBlanks(s);
  return MatchChar(s, c);
}
bool MatchWord(Scanner& s, std::string_view word);

// What ReadStringLiteral found.
enum class StringLiteral {
  kNone,    // no quote at Cursor (after blanks)
  kWhole,   // a literal closed by its quote and kept whole in TokenText
  kFaulty,  // one that runs to the end of the line, or past kMaxTokenText
};
// A quoted string into TokenText. The caller reports a faulty one ("string
// length"): the scanner reports nothing itself.
StringLiteral ReadStringLiteral(Scanner& s);

// Collects the characters up to the next quote or the end of the line into
// TokenText (at most kMaxTokenText kept) and steps over a closing quote.
// True when the text was closed by a quote and kept whole.
bool ReadQuotedText(Scanner& s);

}  // namespace assembler
