#include "platform/ending_signals.h"

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

// A fixed table, so that the handler reads it without locks or allocation.
constexpr int kMostWork = 8;
std::atomic<EndingWork> g_work[kMostWork];
std::atomic<int> g_count{0};

extern "C" void RunEndingWork(int sig) {
  int saved_errno = errno;
  for (int i = g_count.load() - 1; i >= 0; --i) {
    if (EndingWork work = g_work[i].load()) work();
  }
  // SA_RESETHAND has put the default action back; the signal is blocked
  // while this handler runs and takes effect as soon as it returns.
  ::raise(sig);
  errno = saved_errno;
}

void InstallHandler() {
  for (int sig : kEndingSignals) {
    struct sigaction old_action {};
    if (::sigaction(sig, nullptr, &old_action) != 0 || old_action.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RunEndingWork;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(sig, &action, nullptr);
  }
}

}  // namespace

void AtEndingSignal(EndingWork work) {
  const int count = g_count.load();
  for (int i = 0; i < count; ++i) {
    if (g_work[i].load() == work) return;
  }
  if (count == 0) InstallHandler();
  if (count == kMostWork) return;  // the suite adds two at the most
  g_work[count].store(work);
  g_count.store(count + 1);
}

}  // namespace platform
