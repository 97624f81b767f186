#include "common/error_stop.h"

#include "common/program_stop.h"

namespace common {

void ShowError(Console& console, LineSource& input, std::string_view message) {
  console.Line();
  console.Write("ERROR: ");
  console.Line(message);
  console.Line("enter RETURN");
  std::string discarded;
  input.ReadLine(discarded);
}

void FatalError(Console& console, LineSource& input, std::string_view message) {
  ShowError(console, input, message);
  // Everything is on the console already.
  throw ProgramStop(1);
}

}  // namespace common
