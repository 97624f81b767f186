#pragma once
// Text pieces that the listing and the console's error report share.

#include <cstdint>
#include <string>
#include <string_view>

namespace assembler {

// A number right-aligned in `width` columns (wider when it has more digits).
void AppendDecimal(std::string& out, std::uint32_t number, std::size_t width = 0);
// The same, written at `out` (room for 10 characters, or `width` when it is
// more); returns the end of what was written.
char* WriteDecimal(char* out, std::uint32_t number, std::size_t width = 0);
// A line held with its end mark, written with the end mark as a blank.
void AppendShownLine(std::string& out, std::string_view line);
// The same, written at `out` (room for line.size() characters); returns the
// end of what was written.
char* WriteShownLine(char* out, std::string_view line);

// The 1-based column of the character at `index` (0-based) of a line, as
// GNU's standard for diagnostics counts it: a TAB runs to the next tab stop
// (every 8 columns), every other character is one column, a UTF-8 character
// of a line that is UTF-8 up to there included; in any other line each byte
// is a character (an 8-bit character set).
std::size_t CharacterColumn(std::string_view line, std::size_t index);

}  // namespace assembler
