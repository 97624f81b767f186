#pragma once
// The one way a program of the suite ends before its run is over. A
// ProgramStop is thrown where the program's design says that it ends (the
// run-time input/output error stop, FatalError, a port that cannot be used)
// and caught once, in main, which reports it (platform/stop_report.h) and ends
// with its exit code. On its way there every object on the stack is
// destroyed, so that terminals get their settings back and files are closed.
//
// It is no std::exception on purpose: nothing that handles ordinary errors
// may take it on the way to main.

#include <string>

namespace common {

class ProgramStop {
 public:
  enum class Cause {
    // The program ends as its design says; the console still works.
    kEnd,
    // A file or the console failed: the run-time input/output error stop.
    // The console may be what failed, so main writes nothing more to it.
    kInputOutput,
  };

  explicit ProgramStop(int exit_code, std::string message = {}, Cause cause = Cause::kEnd)
      : exit_code_(exit_code), message_(std::move(message)), cause_(cause) {}

  int ExitCode() const { return exit_code_; }
  // What is still to be told, on the standard error stream; empty when the
  // program has shown all of it on its console before the stop.
  const std::string& Message() const { return message_; }
  Cause StopCause() const { return cause_; }

 private:
  int exit_code_;
  std::string message_;
  Cause cause_;
};

}  // namespace common
