#include "platform/terminal_mode.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "common/ending_signals.h"
#include "platform/line_speed.h"

namespace platform {
namespace {

// The terminals whose settings must come back. A fixed table, so that the
// signal handler reads it without locks or allocation: an entry is in use
// while its fd is not -1, and `changed` tells whether anything was applied.
struct Slot {
  std::atomic<int> fd{-1};
  std::atomic<bool> changed{false};
  std::atomic<bool> serial_line{false};
  termios saved{};
};
constexpr int kSlots = 8;
Slot g_slots[kSlots];

// The longest wait for the bytes still queued on a serial line.
constexpr int kLongestDrainMs = 5000;

// Lets the bytes queued on a serial line leave, waiting as long as they need
// at its speed (slower lines count as 1200 baud) and half a second more, then
// drops what was received and not read, and what could not leave in that
// time. Only calls that are safe in a signal handler: a line that never moves
// its bytes on must not hold up the end.
void DrainAndFlush(int fd) {
  int baud = 1200;
  termios now{};
  if (::tcgetattr(fd, &now) == 0) {
    for (const LineSpeed& s : kLineSpeeds) {
      if (s.code == cfgetospeed(&now)) baud = s.baud;
    }
  }
  int queued = 0;
  if (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
    long limit = static_cast<long>(queued) * 10 * 1000 / baud + 500;
    if (limit > kLongestDrainMs) limit = kLongestDrainMs;
    constexpr int kStepMs = 5;
    for (long waited = 0; waited < limit && queued > 0; waited += kStepMs) {
      ::poll(nullptr, 0, kStepMs);
      if (::ioctl(fd, TIOCOUTQ, &queued) != 0) queued = 0;
    }
  }
  // Output is dropped only when it is stuck: on a pseudo-terminal, bytes
  // that have left still wait for the other side, and would be lost.
  ::tcflush(fd, queued > 0 ? TCIOFLUSH : TCIFLUSH);
}

bool SetAttributes(int fd, const termios& settings) {
  while (::tcsetattr(fd, TCSANOW, &settings) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

extern "C" void RestoreAtExit() { RestoreAllTerminals(); }

// Installed once, with the first terminal: the restore at every ending
// signal (common/ending_signals.h) and the exit() hook. A stop of the
// program needs neither: on its way to main every TerminalMode is
// destroyed, and restores.
void InstallRestoreHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  common::AtEndingSignal(RestoreAllTerminals);
  std::atexit(RestoreAtExit);
}

}  // namespace

void RestoreAllTerminals() {
  // Later entries first, so that when two entries name one terminal the
  // settings saved first are the ones left.
  for (int i = kSlots - 1; i >= 0; --i) {
    int fd = g_slots[i].fd.load();
    if (fd < 0 || !g_slots[i].changed.load()) continue;
    if (g_slots[i].serial_line.load()) DrainAndFlush(fd);
    SetAttributes(fd, g_slots[i].saved);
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
    g_slots[i].serial_line = false;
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
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return Apply(raw);
}

bool TerminalMode::EnterTypedLines() {
  if (!is_terminal_) return false;
  constexpr cc_t kCtrlZ = 26;
  termios lines = saved_;
  lines.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG;
  lines.c_iflag |= ICRNL;
  lines.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
  lines.c_cc[VSUSP] = _POSIX_VDISABLE;
  lines.c_cc[VEOL] = kCtrlZ;
  return Apply(lines);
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
  if (serial_line_) DrainAndFlush(fd_);
  SetAttributes(fd_, saved_);
  changed_ = false;
  if (slot_ >= 0) g_slots[slot_].changed = false;
}

bool TerminalMode::HandOver() {
  termios handed = saved_;
  handed.c_lflag &= ~static_cast<tcflag_t>(ISIG | ECHO);
  return Apply(handed);
}

void TerminalMode::TreatAsSerialLine() {
  serial_line_ = true;
  if (slot_ >= 0) g_slots[slot_].serial_line = true;
}

int OpenControllingTerminal() { return ::open("/dev/tty", O_RDWR | O_CLOEXEC); }

}  // namespace platform
