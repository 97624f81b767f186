#include <memory>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console.h"
#include "common/error_stop.h"
#include "converter/converter.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (common::AnswerInfoRequest(words, "bin", converter::UsageText())) return 0;
  common::FdConsole console(1);
  common::FdLineSource input(0);
  auto cv = std::make_unique<converter::Converter>();
  cv->console = &console;
  cv->input = &input;
  return converter::RunBin(*cv, words);
}
