// The signal set of a program without a terminal (booklift): no temporary
// file outlives it, and a request to stop lets it give up its work cleanly.
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/host.h"
#include "platform/signal_sets.h"

namespace {

// Clean up, then die of the same signal (installed with SA_RESETHAND, so
// raise() takes the default action at once).
void on_ending_signal(int signal_number) {
  host_temp_files_remove();
  raise(signal_number);
}

void on_stop_signal(int signal_number) {
  const int saved_errno = errno;
  host_note_stop_request(signal_number);
  errno = saved_errno;
}

void install(int signal_number, void (*handler)(int), int flags) { signal_install(signal_number, handler, flags); }

void remove_at_exit() { host_temp_files_remove(); }

}  // namespace

void host_install_exit_cleanup() {
  for (const int s : kFaultSignals) install(s, on_ending_signal, SA_RESETHAND | SA_NODEFER);
  for (const int s : kEndingSignals) install(s, on_ending_signal, SA_RESETHAND | SA_NODEFER);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s, on_ending_signal, SA_RESETHAND | SA_NODEFER);
  for (const int s : kStopSignals) install(s, on_stop_signal, SA_RESTART);
  for (const int s : kIgnoredSignals) install(s, SIG_IGN, 0);
  std::atexit(remove_at_exit);
}
