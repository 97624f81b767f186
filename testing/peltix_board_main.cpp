// peltix_board: runs a program against a fake target board on a
// pseudo-terminal and records what the board received.
//
//   peltix_board [--link NAME] KIND RECEIVED COMMAND [WORD...]
//
// KIND is monitor, silent, echo, intel or flood (see board_monitor.h). "@PORT@"
// in the words stands for the board's port: its path, or NAME, a symbolic
// link to it made in the current directory for the run. Every byte the board
// received is written to the file RECEIVED; the exit code is the program's.
// The program keeps this process's standard input, output and error.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "testing/board_session.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  testing_support::SessionOptions options;
  options.keyboard = testing_support::KeyboardKind::kInherit;
  std::size_t at = 0;
  if (words.size() > 1 && words[0] == "--link") {
    options.port_link = words[1];
    at = 2;
  }
  std::optional<testing_support::BoardKind> kind;
  if (words.size() >= at + 3) kind = testing_support::BoardKindNamed(words[at]);
  if (!kind) {
    std::fprintf(stderr,
                 "usage: peltix_board [--link NAME] monitor|silent|echo|intel|flood RECEIVED "
                 "COMMAND [WORD...]\n");
    return 125;
  }
  options.board = *kind;
  std::string received_file = words[at + 1];
  std::vector<std::string> command(words.begin() + static_cast<long>(at) + 2, words.end());
  testing_support::BoardSession session(options, command);
  if (!session.Started()) {
    std::fprintf(stderr, "peltix_board: cannot start %s\n", command[0].c_str());
    return 125;
  }
  int code = session.Finish(std::chrono::minutes(5));
  std::ofstream(received_file, std::ios::binary) << session.Received();
  return code;
}
