#include "common/io_error.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace common {
namespace {
void (*g_cleanup)() = nullptr;
}  // namespace

void SetIoErrorCleanup(void (*cleanup)()) { g_cleanup = cleanup; }

void IoErrorStop(std::string_view what, int error_number) {
  if (g_cleanup != nullptr) g_cleanup();
  std::string message = "\nI/O error: ";
  message.append(what);
  message.append(": ");
  message.append(std::strerror(error_number));
  message.append("\n");
  // Best effort: if even the error stream fails there is nobody to tell.
  ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;
  int code = (error_number > 0 && error_number < 256) ? error_number : 1;
  std::_Exit(code);
}

}  // namespace common
