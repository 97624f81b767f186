#include "platform/ending_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace platform {
namespace {

// The work runs in the child that the signal ends; each piece writes its
// mark to this pipe.
int g_marks = -1;
void MarkA() { (void)!::write(g_marks, "A", 1); }
void MarkB() { (void)!::write(g_marks, "B", 1); }

struct ChildResult {
  int status = 0;
  std::string marks;
};

// Forks a child that prepares itself, adds A, B and A again, and raises `sig`.
template <typename Prepare>
ChildResult RaiseInChild(int sig, Prepare prepare) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    g_marks = fds[1];
    prepare();
    AtEndingSignal(MarkA);
    AtEndingSignal(MarkB);
    AtEndingSignal(MarkA);
    ::raise(sig);
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildResult result;
  char c;
  while (::read(fds[0], &c, 1) == 1) result.marks += c;
  ::close(fds[0]);
  ::waitpid(pid, &result.status, 0);
  return result;
}

TEST(AtEndingSignal, TheWorkRunsOnceEachLatestFirstThenTheSignalEndsTheProgram) {
  for (int sig : {SIGTERM, SIGINT, SIGUSR1}) {
    ChildResult r = RaiseInChild(sig, [] {});
    ASSERT_TRUE(WIFSIGNALED(r.status)) << sig;
    EXPECT_EQ(WTERMSIG(r.status), sig);
    EXPECT_EQ(r.marks, "BA") << sig;
  }
}

TEST(AtEndingSignal, ASignalThatTheProgramIgnoresOrHandlesStaysSo) {
  ChildResult ignored = RaiseInChild(SIGHUP, [] { ::signal(SIGHUP, SIG_IGN); });
  ASSERT_TRUE(WIFEXITED(ignored.status));
  EXPECT_EQ(ignored.marks, "");
}

}  // namespace
}  // namespace platform
