#pragma once
// Runs part of a test in a process of its own, for what a test program must
// not do to itself: become the leader of a new session, give up the
// superuser's rights.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct ChildEnd {
  bool exited = false;  // ended by returning, not by a signal
  int exit_code = -1;
  std::string error_output;  // what it wrote to its standard error stream
};

// Runs `body` (which returns the child's exit code) in a child process with
// its standard error stream captured, and waits for its end.
template <typename Body>
ChildEnd RunInChild(Body body) {
  ChildEnd end;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return end;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::dup2(pipe_fds[1], STDERR_FILENO);
    int code = body();
    std::fflush(nullptr);
    ::_exit(code);
  }
  ::close(pipe_fds[1]);
  char buffer[256];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    end.error_output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return end;
  end.exited = WIFEXITED(status);
  if (end.exited) end.exit_code = WEXITSTATUS(status);
  return end;
}

}  // namespace testing_support
