// The noted stop request: written by signal handlers, read by ordinary code.
#include "platform/stop_note.h"

#include <csignal>

#include "platform/host.h"

namespace {

volatile std::sig_atomic_t pending_signal = 0;

}  // namespace

void host_note_stop_request(int signal_number) {
  if (pending_signal == 0) pending_signal = signal_number;
}

int host_stop_pending() { return pending_signal; }

void stop_note_clear() { pending_signal = 0; }
