#include <memory>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "common/console.h"

int main(int argc, char** argv) {
  common::FdConsole console;
  auto as = std::make_unique<assembler::Assembler>();
  as->console = &console;
  return assembler::RunQuarbo(*as, std::vector<std::string>(argv + 1, argv + argc));
}
