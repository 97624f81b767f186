// Runs the whole assembler, both passes with listing and hex file, over each
// input as a source file.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "assembler/driver.h"
#include "common/console.h"

namespace {

class NullConsole : public common::Console {
 public:
  void Write(std::string_view) override {}
};

// A directory of its own, spelt in upper case, so the upper-cased command
// word names it directly.
const std::string& WorkDir() {
  // Never destroyed, so that the clean-up at exit can still name it.
  static const std::string* dir = [] {
    auto* d = new std::string("/tmp/QUARBOFUZZ" + std::to_string(::getpid()));
    ::mkdir(d->c_str(), 0700);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(WorkDir(), ignored);
    });
    return d;
  }();
  return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string base = WorkDir() + "/IN";
  if (FILE* f = std::fopen((base + ".A51").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  NullConsole console;
  for (const char* format : {"-INTEL", "-NOSYMTAB"}) {
    auto as = std::make_unique<assembler::Assembler>();
    as->console = &console;
    assembler::RunQuarbo(*as, {base, format});
  }
  return 0;
}
