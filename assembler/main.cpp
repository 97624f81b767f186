#include <memory>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "common/command_line.h"
#include "common/console.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (common::AnswerInfoRequest(words, "quarbo", assembler::UsageText())) return 0;
  common::FdConsole console;
  common::FdConsole errors(2, "standard error");
  auto as = std::make_unique<assembler::Assembler>();
  as->outputs.console = &console;
  as->outputs.errors = &errors;
  return assembler::RunQuarbo(*as, words);
}
