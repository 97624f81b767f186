#include <memory>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/console.h"
#include "common/error_stop.h"
#include "loader/driver.h"
#include "loader/environment.h"
#include "loader/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (common::AnswerInfoRequest(words, "simload", loader::UsageText())) return 0;
  common::FdConsole console(1);
  common::FdLineSource typed(0);
  loader::SystemEnvironment env(console);
  auto ld = std::make_unique<loader::Loader>();
  ld->console = &console;
  ld->input = &typed;  // until the keyboard is set up
  return loader::RunSimload(*ld, words, env);
}
