#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/error_stop.h"
#include "loader/driver.h"
#include "loader/environment.h"

int main(int argc, char** argv) {
  common::FdConsole console(1);
  common::FdLineSource typed(0);
  loader::SystemEnvironment env(console);
  auto ld = std::make_unique<loader::Loader>();
  ld->console = &console;
  ld->input = &typed;  // until the keyboard is set up
  return loader::RunSimload(*ld, std::vector<std::string>(argv + 1, argv + argc), env);
}
