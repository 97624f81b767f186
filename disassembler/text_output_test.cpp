/*
 * Pins the exact console text of the hexadecimal numbers a Line writes, one case per line with
 * both widths side by side.
 */
#include "disassembler/text_output.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "testing/console_doubles.h"

namespace disassembler {
namespace {

TEST(TextOutput, NumbersAsQuarboReadsThem) {
  struct Case {
    std::uint16_t value;
    const char* hex8;
    const char* hex16;
  } cases[] = {
      {0x0000, "00H", "0000H"},   {0x0009, "09H", "0009H"},  {0x000A, "0AH", "000AH"},
      {0x009F, "9FH", "009FH"},   {0x00FF, "0FFH", "00FFH"}, {0xA000, "00H", "0A000H"},
      {0xFFFF, "0FFH", "0FFFFH"}, {0x1234, "34H", "1234H"},
  };
  for (const Case& c : cases) {
    testing_support::StringConsole console;
    TextOutput out(console);
    Line line = out.BeginLine();
    // The cast drops the high byte, so 0xA000 gives 00H here but 0A000H as a word.
    line.PutHex8(static_cast<std::uint8_t>(c.value));
    line.Put(' ');
    line.PutHex16(c.value);
    out.EndLine(line);
    // One short line stays in the buffer until flushed.
    out.Flush();
    EXPECT_EQ(console.Text(), std::string(c.hex8) + " " + c.hex16 + "\r\n");
  }
}

}  // namespace
}  // namespace disassembler
