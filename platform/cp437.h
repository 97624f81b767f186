#pragma once
// The characters of the PC's text screen (code page 437): what the screen
// showed for each byte value, control codes included, as UTF-8 text.

#include <string>

namespace platform {

// The character shown for `code`, as UTF-8. Code 0 is a blank, as on the
// screen.
std::string Cp437Glyph(unsigned char code);
// Appends the character shown for `code` to `text`.
void AppendCp437Glyph(std::string& text, unsigned char code);

// The code from 128 to 255 whose character is `c` (the other way round), or
// -1 when the upper half of the code page lacks it.
int Cp437HighCode(char32_t c);

}  // namespace platform
