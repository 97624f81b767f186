#pragma once
// Text pieces that the listing and the console's error report share.

#include <cstdint>
#include <string>
#include <string_view>

namespace assembler {

// A number right-aligned in `width` columns (wider when it has more digits).
void AppendDecimal(std::string& out, std::uint32_t number, std::size_t width = 0);
// The same, written at `out`; returns the end of what was written.
char* WriteDecimal(char* out, std::uint32_t number, std::size_t width = 0);
// A line held with its end mark, written with the end mark as a blank.
void AppendShownLine(std::string& out, std::string_view line);

}  // namespace assembler
