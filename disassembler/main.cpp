#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "disassembler/driver.h"

int main(int argc, char** argv) {
  common::FdConsole output(1);
  common::FdConsole errors(2);
  auto ds = std::make_unique<disassembler::Disassembler>();
  ds->output = &output;
  ds->errors = &errors;
  return disassembler::RunQdis(*ds, std::vector<std::string>(argv + 1, argv + argc));
}
