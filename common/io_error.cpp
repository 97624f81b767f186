#include "common/io_error.h"

#include <cstring>
#include <string>

#include "common/program_stop.h"

namespace common {

void IoErrorStop(std::string_view what, int error_number) {
  std::string message = "\nI/O error: ";
  message.append(what);
  message.append(": ");
  message.append(std::strerror(error_number));
  int code = (error_number > 0 && error_number < 256) ? error_number : 1;
  throw ProgramStop(code, std::move(message), ProgramStop::Cause::kInputOutput);
}

}  // namespace common
