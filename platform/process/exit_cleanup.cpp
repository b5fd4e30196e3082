// The signal set of a program without a terminal (booklift): no temporary
// file outlives it, a request to stop gives its work up cleanly, and the
// program then ends by the signal itself, so that a calling shell sees it.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/process/host_process.h"
#include "platform/process/signal_sets.h"
#include "platform/process/stop_note.h"
#include "platform/process/wake_pipe.h"

namespace {

// SIGPIPE was at its default action when the program started: a reader that
// has gone ends the program as it would end any other tool.
bool broken_pipe_ends = false;

// Clean up, then die of the same signal (installed with SA_RESETHAND, so
// raise() takes the default action at once).
void on_ending_signal(int signal_number) {
  host_temp_files_remove();
  raise(signal_number);
}

// Only noted; no SA_RESTART, and the self-pipe wakes a wait in poll, so a
// read or write that waits gives up at once.
void on_stop_signal(int signal_number) {
  const int saved_errno = errno;
  host_note_stop_request(signal_number);
  errno = saved_errno;
}

bool ignored_at_start(int signal_number) {
  struct sigaction action;
  return sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// A signal ignored when the program started (nohup, trap '' HUP, the SIGINT
// of a background job) stays ignored.
void install(int signal_number, void (*handler)(int), int flags) {
  if (!ignored_at_start(signal_number)) signal_install(signal_number, handler, flags);
}

void remove_at_exit() { host_temp_files_remove(); }

}  // namespace

void host_install_exit_cleanup() {
  (void)wake_pipe_open();
  stop_note_give_up_waits();
  broken_pipe_ends = !ignored_at_start(SIGPIPE);
  for (const int s : kFaultSignals) install(s, on_ending_signal, SA_RESETHAND | SA_NODEFER);
  for (const int s : kEndingSignals) install(s, on_ending_signal, SA_RESETHAND | SA_NODEFER);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s, on_ending_signal, SA_RESETHAND | SA_NODEFER);
  for (const int s : kStopSignals) install(s, on_stop_signal, 0);
  // Ignored even so: the write fails with EPIPE or EFBIG, and the program
  // decides (host_end_at_broken_pipe).
  for (const int s : kIgnoredSignals) signal_install(s, SIG_IGN, 0);
  std::atexit(remove_at_exit);
}

namespace {

[[noreturn]] void die_by(int signal_number) {
  signal_install(signal_number, SIG_DFL, 0);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // a signal whose default action would not end it
}

}  // namespace

void host_end_by_signal(int signal_number) {
  host_temp_files_remove();
  std::fflush(nullptr);
  die_by(signal_number);
}

void host_end_at_broken_pipe(int error) {
  if (error != EPIPE || !broken_pipe_ends) return;
  // What stdio still holds for the reader that has gone is dropped: a flush
  // would only fail again.
  host_temp_files_remove();
  die_by(SIGPIPE);
}
