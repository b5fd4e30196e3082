// The noted stop request: written by signal handlers, read by ordinary code.
#include "platform/process/stop_note.h"

#include <csignal>

#include "platform/process/host_process.h"
#include "platform/process/wake_pipe.h"

namespace {

volatile std::sig_atomic_t pending_signal = 0;
bool waits_given_up = false;

}  // namespace

void host_note_stop_request(int signal_number) {
  if (pending_signal == 0) pending_signal = signal_number;
  // A wait in poll on the self-pipe sees the request at once.
  wake_pipe_signal();
}

int host_stop_pending() { return pending_signal; }

void stop_note_clear() { pending_signal = 0; }

void stop_note_give_up_waits() { waits_given_up = true; }

bool stop_note_gives_up_waits() { return waits_given_up; }
