#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/error_stop.h"
#include "converter/converter.h"

int main(int argc, char** argv) {
  common::FdConsole console(1);
  common::FdLineSource input(0);
  auto cv = std::make_unique<converter::Converter>();
  cv->console = &console;
  cv->input = &input;
  return converter::RunBin(*cv, std::vector<std::string>(argv + 1, argv + argc));
}
