#pragma once
// Raw mode for a terminal, always undone. The settings a terminal had when it
// was first seen are saved; every set the programs use (raw keys, a serial
// line's raw bytes, typed lines, a line editor's hand-over) is staged here
// from them and applied; the saved settings come back through Restore(), the destructor (also on
// the way out of a program stop), exit() and every signal that ends a program (HUP, INT, QUIT, ILL,
// ABRT, BUS, FPE, SEGV, PIPE, ALRM, TERM, USR1, USR2: the settings are restored, then the signal is
// raised again with its default action, so that a core dump is still written where the signal makes
// one). Programs that read keys one at a time and drive serial lines use it so that neither the
// user's terminal nor a serial line is ever left changed.
//
// A stop (SIGTSTP, as a shell's job control sends it) gives every terminal
// but the serial lines its saved settings back before the program stops; on
// SIGCONT the settings it had at the stop come back (raw keys, a line
// editor's own, typed lines), and nothing is written to it.

#include <termios.h>

#include "platform/tty_calls.h"

namespace platform {

// What a serial line's raw settings carry of its format: the control flags
// of its character size, parity, stop bits and hardware flow control
// (CSIZE, PARENB, PARODD, CMSPAR, CSTOPB, CRTSCTS), software flow control
// both ways, and the speed's termios code.
struct RawLine {
  tcflag_t format = CS8;
  bool xon_xoff = false;
  speed_t speed = B9600;
};

class TerminalMode {
 public:
  // Saves the settings of `fd` when it is a terminal. The descriptor stays
  // owned by the caller and must outlive this object, as must `calls`.
  explicit TerminalMode(int fd, TtyCalls& calls = SystemTtyCalls());
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  bool IsTerminal() const { return is_terminal_; }

  // Keys one byte at a time: no echo, no line editing, no signal keys, no
  // input translation or software flow control (VMIN 1, VTIME 0). Output
  // processing stays as it was, so "\n" still starts a new line.
  bool EnterRaw();

  // A serial line's bytes as they are, both ways: no input translation, no
  // output processing, no echo, no line editing, no signal characters (VMIN
  // 1, VTIME 0), the receiver on and the modem lines ignored, in `line`'s
  // format and flow control, the input speed following the output speed.
  bool EnterRawLine(const RawLine& line);

  // Lines typed with the terminal's own editing and echo, each ended by
  // Enter (the terminal's line mode). Ctrl-Z is a line end as well, so that
  // a reader gets it at once and ends the input there, as the end-of-file
  // key does; neither suspends the program. Ctrl-C still ends it.
  bool EnterTypedLines();

  // Applies a complete set of settings staged by the caller; the saved
  // settings still come back at the end.
  bool Apply(const termios& settings);

  // The settings saved at construction.
  const termios& Saved() const { return saved_; }

  // Puts the saved settings back (nothing happens when nothing was changed).
  void Restore();

  // Puts the saved settings back for a part of the program that sets the
  // terminal up itself for a while (a line editor), but with the signal
  // keys and the echo off: a Ctrl-C typed before that part has set the
  // terminal up is a key for it, not the end of the program, and nothing
  // typed then is shown twice. The settings still count as changed, so
  // that the end of the program or a signal in between puts the saved ones
  // back once more.
  bool HandOver();

  // The terminal is a serial line: before its settings come back, the bytes
  // sent are let out (for as long as they need at the line's speed, and not
  // much longer) and what was received but not read is dropped, so that the
  // line is left quiet.
  void TreatAsSerialLine();

 private:
  int fd_;
  TtyCalls& calls_;
  bool is_terminal_ = false;
  int slot_ = -1;  // entry in the table read at exit and by the signal handler
  bool changed_ = false;
  bool serial_line_ = false;
  termios saved_{};
  // The speed the saved settings name in bits per second, for a speed of its
  // own (HasSpeedOfItsOwn); 0 otherwise.
  int saved_speed_ = 0;
};

// Opens the controlling terminal of the process ("/dev/tty", read and write,
// close-on-exec); -1 when the process has none.
int OpenControllingTerminal();

// Restores every terminal whose settings a TerminalMode changed (draining and
// flushing serial lines first). Safe to call from a signal handler; used on
// the ways out that skip destructors.
void RestoreAllTerminals();

}  // namespace platform
