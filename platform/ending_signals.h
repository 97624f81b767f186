#pragma once
// Work that must be done before the process dies of a signal whose default
// action ends it (HUP, INT, QUIT, ILL, ABRT, BUS, FPE, SEGV, PIPE, ALRM,
// TERM, USR1, USR2): a terminal's settings put back, a file that is being
// written over cut at what was written. Each piece of work is a function
// that makes only calls that are safe in a signal handler. The handler runs
// them, the one added last first, then raises the signal again with its
// default action, so that the process still ends as the signal says (and a
// core dump is still written where the signal makes one).

#include <csignal>

namespace platform {

using EndingWork = void (*)();

// The signals whose default action ends the process.
inline constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGABRT,
                                         SIGBUS,  SIGFPE,  SIGSEGV, SIGPIPE, SIGALRM,
                                         SIGTERM, SIGUSR1, SIGUSR2};

// Adds `work`; a function added again is run once. The first call installs
// the handler for every ending signal whose action is still the default: a
// signal that the program ignores or handles itself is left alone.
void AtEndingSignal(EndingWork work);

}  // namespace platform
