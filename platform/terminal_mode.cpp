#include "platform/terminal_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "common/io_error.h"

namespace platform {
namespace {

// The terminals whose settings must come back. A fixed table, so that the
// signal handler reads it without locks or allocation: an entry is in use
// while its fd is not -1, and `changed` tells whether anything was applied.
struct Slot {
  std::atomic<int> fd{-1};
  std::atomic<bool> changed{false};
  termios saved{};
};
constexpr int kSlots = 8;
Slot g_slots[kSlots];

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

bool SetAttributes(int fd, const termios& settings) {
  while (::tcsetattr(fd, TCSANOW, &settings) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

extern "C" void RestoreAtSignal(int sig) {
  int saved_errno = errno;
  RestoreAllTerminals();
  // SA_RESETHAND has put the default action back; the signal is blocked
  // while this handler runs and takes effect as soon as it returns.
  ::raise(sig);
  errno = saved_errno;
}

extern "C" void RestoreAtExit() { RestoreAllTerminals(); }

// Installed once, with the first terminal: the handler for every ending
// signal whose action is still the default (a signal that the program
// ignores or handles itself is left alone), the exit() hook, and the hook of
// the input/output error stop.
void InstallRestoreHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : kEndingSignals) {
    struct sigaction old_action {};
    if (::sigaction(sig, nullptr, &old_action) != 0 || old_action.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RestoreAtSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(sig, &action, nullptr);
  }
  std::atexit(RestoreAtExit);
  common::SetIoErrorCleanup(RestoreAllTerminals);
}

}  // namespace

void RestoreAllTerminals() {
  // Later entries first, so that when two entries name one terminal the
  // settings saved first are the ones left.
  for (int i = kSlots - 1; i >= 0; --i) {
    int fd = g_slots[i].fd.load();
    if (fd >= 0 && g_slots[i].changed.load()) SetAttributes(fd, g_slots[i].saved);
  }
}

TerminalMode::TerminalMode(int fd) : fd_(fd) {
  if (fd < 0 || ::tcgetattr(fd, &saved_) != 0) return;
  is_terminal_ = true;
  InstallRestoreHooks();
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i].fd.load() != -1) continue;
    g_slots[i].saved = saved_;
    g_slots[i].changed = false;
    g_slots[i].fd = fd;
    slot_ = i;
    break;
  }
  // With the table full this terminal is still restored by Restore() and the
  // destructor, just not at exit() or on a signal.
}

TerminalMode::~TerminalMode() {
  Restore();
  if (slot_ >= 0) g_slots[slot_].fd = -1;
}

bool TerminalMode::EnterRaw() {
  if (!is_terminal_) return false;
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return Apply(raw);
}

bool TerminalMode::Apply(const termios& settings) {
  if (!is_terminal_) return false;
  // Marked before the change, so that a signal arriving in between still
  // restores.
  changed_ = true;
  if (slot_ >= 0) g_slots[slot_].changed = true;
  return SetAttributes(fd_, settings);
}

void TerminalMode::Restore() {
  if (!changed_) return;
  SetAttributes(fd_, saved_);
  changed_ = false;
  if (slot_ >= 0) g_slots[slot_].changed = false;
}

int OpenControllingTerminal() { return ::open("/dev/tty", O_RDWR | O_CLOEXEC); }

}  // namespace platform
