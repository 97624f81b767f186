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
  auto as = std::make_unique<assembler::Assembler>();
  as->outputs.console = &console;
  return assembler::RunQuarbo(*as, words);
}
