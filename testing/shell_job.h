#pragma once
// A program run as a job of an interactive shell at a terminal of its own,
// for tests of job control: the shell is dash, which neither saves nor
// restores the terminal around a job, so that what the terminal's settings
// are while the job is stopped and after it goes on is the program's own
// doing. The board of a BoardSession serves the program's port, if it has
// one.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/board_session.h"
#include "testing/test_pty.h"

namespace testing_support {

class ShellJob {
 public:
  static constexpr const char* kShell = "/bin/dash";

  // The shell in `directory`, with job control, its prompt "$ ".
  ShellJob(SessionOptions options, std::string directory) : directory_(std::move(directory)) {
    options.keyboard = KeyboardKind::kTerminal;
    options.directory = directory_;
    options.environment.push_back("PS1=$ ");
    options.environment.push_back("ENV=");
    session_ = std::make_unique<BoardSession>(options, std::vector<std::string>{kShell, "-i"});
  }
  ~ShellJob() {
    if (session_->Started()) session_->Type("\nexit\n");
  }

  static bool ShellThere() { return ::access(kShell, X_OK) == 0; }
  // The shell's prompt and messages go to the terminal, as they do where
  // the standard error is the terminal too.
  bool Ready() { return Run("exec 2>&1", "$ "); }
  BoardSession& Session() { return *session_; }

  // Types `line` at the shell and waits for `then` in what follows.
  bool Run(const std::string& line, std::string_view then) {
    std::size_t from = session_->Output().size();
    session_->Type(line + "\n");
    return WaitFor(then, from);
  }
  // The terminal's settings as `stty -a` tells them, run by the shell.
  std::string SttyAll() {
    std::string file = "stty" + std::to_string(++stty_runs_) + ".txt";
    if (!Run("stty -a > " + file + "; echo stty-done", "stty-done\r\n")) return "(no stty)";
    std::ifstream in(directory_ + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Stops the job that runs (SIGTSTP to the terminal's foreground group,
  // as the shell's job control would) and waits for the shell to say so.
  bool Stop() {
    std::size_t from = session_->Output().size();
    pid_t job = session_->ForegroundGroup();
    if (job <= 0 || ::kill(-job, SIGTSTP) != 0) return false;
    return WaitFor("Stopped", from) && WaitFor("$ ", from);
  }
  // Brings the job back (fg), and waits until the terminal has `settings`.
  bool Continue(const termios& settings) {
    session_->Type("fg\n");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      session_->Serve(std::chrono::milliseconds(20));
      if (testing_support::SameSettings(testing_support::SettingsOf(session_->KeyboardTerminal()),
                                        settings))
        return true;
    }
    return false;
  }
  termios Settings() const { return testing_support::SettingsOf(session_->KeyboardTerminal()); }

 private:
  bool WaitFor(std::string_view text, std::size_t from) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (session_->Output().find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      session_->Serve(std::chrono::milliseconds(10));
    }
    return true;
  }

  std::string directory_;
  std::unique_ptr<BoardSession> session_;
  int stty_runs_ = 0;
};

}  // namespace testing_support
