#include "platform/terminal_mode.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/ending_signals.h"
#include "platform/fd_io.h"
#include "platform/line_speed.h"

namespace platform {
namespace {

// The terminals whose settings must come back. A fixed table, so that the
// signal handlers read it without locks or allocation: an entry is in use
// while its fd is not -1, and `changed` tells whether anything was applied.
struct Slot {
  std::atomic<int> fd{-1};
  std::atomic<TtyCalls*> calls{nullptr};
  std::atomic<bool> changed{false};
  std::atomic<bool> serial_line{false};
  termios saved{};
  int saved_speed = 0;  // a speed of its own, which the settings alone cannot give back
};
constexpr int kSlots = 8;
Slot g_slots[kSlots];

// The longest wait for the bytes still queued on a serial line.
constexpr int kLongestDrainMs = 5000;

// The speed a serial line runs at now, in bits per second (1200 when it
// cannot be told, which makes the longest wait of any usual speed).
int SpeedNow(TtyCalls& calls, int fd) {
  int in = 0, out = 0;
  if (calls.GetSpeeds(fd, in, out) == 0 && out > 0) return out;
  termios now{};
  if (calls.GetAttributes(fd, now) == 0) {
    if (int baud = BaudOfCode(cfgetospeed(&now)); baud > 0) return baud;
  }
  return 1200;
}

// Lets the bytes queued on a serial line leave, waiting as long as they need
// at its speed and half a second more, then drops what was received and not
// read, and what could not leave in that time. Only calls that are safe in a
// signal handler: a line that never moves its bytes on must not hold up the
// end.
void DrainAndFlush(TtyCalls& calls, int fd) {
  int baud = SpeedNow(calls, fd);
  int queued = 0;
  if (calls.Control(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
    long limit = static_cast<long>(queued) * 10 * 1000 / baud + 500;
    if (limit > kLongestDrainMs) limit = kLongestDrainMs;
    constexpr int kStepMs = 5;
    for (long waited = 0; waited < limit && queued > 0; waited += kStepMs) {
      calls.Pause(kStepMs);
      if (calls.Control(fd, TIOCOUTQ, &queued) != 0) queued = 0;
    }
  }
  // Output is dropped only when it is stuck: on a pseudo-terminal, bytes
  // that have left still wait for the other side, and would be lost.
  calls.Flush(fd, queued > 0 ? TCIOFLUSH : TCIFLUSH);
}

bool SetAttributes(TtyCalls& calls, int fd, const termios& settings) {
  return Retried([&] { return calls.SetAttributes(fd, settings); }) == 0;
}

// The saved settings back, with the speed of their own that they may name.
void PutBack(TtyCalls& calls, int fd, const termios& saved, int saved_speed) {
  SetAttributes(calls, fd, saved);
  if (saved_speed > 0) calls.SetSpeeds(fd, saved_speed);
}

// The staged settings, each made from the saved ones.

termios RawKeys(termios keys) {
  keys.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  keys.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  return keys;
}

termios RawLineSettings(termios line, const RawLine& raw) {
  line.c_iflag = raw.xon_xoff ? IXON | IXOFF : 0;
  line.c_oflag = 0;
  line.c_lflag = 0;
  line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  line.c_cflag |= raw.format | CREAD | CLOCAL;
  line.c_cc[VMIN] = 1;
  line.c_cc[VTIME] = 0;
  // No input speed bits of its own, which a speed left by another program
  // may have set.
  line.c_cflag &= ~static_cast<tcflag_t>(CIBAUD);
  cfsetispeed(&line, raw.speed);
  cfsetospeed(&line, raw.speed);
  return line;
}

termios TypedLines(termios lines) {
  constexpr cc_t kCtrlZ = 26;
  lines.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG;
  lines.c_iflag |= ICRNL;
  lines.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
  lines.c_cc[VSUSP] = _POSIX_VDISABLE;
  lines.c_cc[VEOL] = kCtrlZ;
  return lines;
}

termios HandedOver(termios handed) {
  handed.c_lflag &= ~static_cast<tcflag_t>(ISIG | ECHO);
  return handed;
}

extern "C" void RestoreAtExit() { RestoreAllTerminals(); }

// SIGTSTP: the terminals a person uses get their saved settings back, the
// program stops as the signal's default action would stop it, and once it
// goes on (SIGCONT) each gets the settings it had at the stop. Serial lines
// keep theirs: the board goes on with the line as it is. Only calls that are
// safe in a signal handler.
extern "C" void StopWithTheTerminalsRestored(int sig) {
  int saved_errno = errno;
  termios at_stop[kSlots];
  bool restored[kSlots] = {};
  for (int i = kSlots - 1; i >= 0; --i) {
    int fd = g_slots[i].fd.load();
    TtyCalls* calls = g_slots[i].calls.load();
    if (fd < 0 || calls == nullptr || !g_slots[i].changed.load() || g_slots[i].serial_line.load())
      continue;
    if (calls->GetAttributes(fd, at_stop[i]) != 0) continue;
    PutBack(*calls, fd, g_slots[i].saved, g_slots[i].saved_speed);
    restored[i] = true;
  }
  // The stop itself: the default action, with the signal let through.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  struct sigaction ours {};
  ::sigaction(sig, &default_action, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigset_t before;
  ::sigprocmask(SIG_UNBLOCK, &only, &before);
  ::raise(sig);
  // Here the program goes on.
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(sig, &ours, nullptr);
  for (int i = 0; i < kSlots; ++i) {
    TtyCalls* calls = g_slots[i].calls.load();
    if (!restored[i] || calls == nullptr || g_slots[i].fd.load() < 0) continue;
    SetAttributes(*calls, g_slots[i].fd.load(), at_stop[i]);
  }
  errno = saved_errno;
}

// The stop is handled where it would stop the program; a program that
// ignores it, or catches it itself, is left so.
void HandleStops() {
  struct sigaction now {};
  if (::sigaction(SIGTSTP, nullptr, &now) != 0) return;
  if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return;
  struct sigaction stop {};
  stop.sa_handler = StopWithTheTerminalsRestored;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &stop, nullptr);
}

// Installed once, with the first terminal: the restore at every ending
// signal (platform/ending_signals.h), the exit() hook and the stop. A stop of
// the program (a ProgramStop) needs none of them: on its way to main every
// TerminalMode is destroyed, and restores.
void InstallRestoreHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  AtEndingSignal(RestoreAllTerminals);
  std::atexit(RestoreAtExit);
  HandleStops();
}

}  // namespace

void RestoreAllTerminals() {
  // Later entries first, so that when two entries name one terminal the
  // settings saved first are the ones left.
  for (int i = kSlots - 1; i >= 0; --i) {
    int fd = g_slots[i].fd.load();
    TtyCalls* calls = g_slots[i].calls.load();
    if (fd < 0 || calls == nullptr || !g_slots[i].changed.load()) continue;
    if (g_slots[i].serial_line.load()) DrainAndFlush(*calls, fd);
    PutBack(*calls, fd, g_slots[i].saved, g_slots[i].saved_speed);
  }
}

TerminalMode::TerminalMode(int fd, TtyCalls& calls) : fd_(fd), calls_(calls) {
  if (fd < 0 || calls_.GetAttributes(fd, saved_) != 0) return;
  is_terminal_ = true;
  int in = 0;
  if (HasSpeedOfItsOwn(saved_.c_cflag) && calls_.GetSpeeds(fd, in, saved_speed_) != 0)
    saved_speed_ = 0;
  InstallRestoreHooks();
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i].fd.load() != -1) continue;
    g_slots[i].saved = saved_;
    g_slots[i].saved_speed = saved_speed_;
    g_slots[i].calls = &calls_;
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

bool TerminalMode::EnterRaw() { return Apply(RawKeys(saved_)); }

bool TerminalMode::EnterRawLine(const RawLine& line) {
  return Apply(RawLineSettings(saved_, line));
}

bool TerminalMode::EnterTypedLines() { return Apply(TypedLines(saved_)); }

bool TerminalMode::Apply(const termios& settings) {
  if (!is_terminal_) return false;
  // Marked before the change, so that a signal arriving in between still
  // restores.
  changed_ = true;
  if (slot_ >= 0) g_slots[slot_].changed = true;
  return SetAttributes(calls_, fd_, settings);
}

void TerminalMode::Restore() {
  if (!changed_) return;
  if (serial_line_) DrainAndFlush(calls_, fd_);
  PutBack(calls_, fd_, saved_, saved_speed_);
  changed_ = false;
  if (slot_ >= 0) g_slots[slot_].changed = false;
}

bool TerminalMode::HandOver() { return Apply(HandedOver(saved_)); }

void TerminalMode::TreatAsSerialLine() {
  serial_line_ = true;
  if (slot_ >= 0) g_slots[slot_].serial_line = true;
}

int OpenControllingTerminal() { return ::open("/dev/tty", O_RDWR | O_CLOEXEC); }

}  // namespace platform
