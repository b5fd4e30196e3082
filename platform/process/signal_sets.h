// Which signals end a program and how each program's handlers take them: one
// list for the terminal face and for booklift, so that both end alike.
#pragma once

#include <csignal>
#include <cstring>

// Faults: the program cannot go on; clean up and die of the same signal.
inline constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// The other signals whose default action ends the program; clean up and die
// of the same signal. The real-time signals (SIGRTMIN to SIGRTMAX) too.
inline constexpr int kEndingSignals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                         SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
// Requests to stop: noted, and serviced from ordinary code so that the
// program can save or give up its work; the editors then end with 128 + the
// signal, booklift by the signal itself.
inline constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM};
// Ignored, so that a write to a closed pipe or past the file size limit
// fails with EPIPE or EFBIG and the save reports it.
inline constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// One handler (or SIG_IGN) for one signal, with no signal blocked while it runs.
inline void signal_install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}
