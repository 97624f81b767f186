#include <memory>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console.h"
#include "disassembler/driver.h"
#include "disassembler/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (common::AnswerInfoRequest(words, "qdis", disassembler::UsageText())) return 0;
  common::FdConsole output(1);
  common::FdConsole errors(2);
  auto ds = std::make_unique<disassembler::Disassembler>();
  ds->output = &output;
  ds->errors = &errors;
  return disassembler::RunQdis(*ds, words);
}
