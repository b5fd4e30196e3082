// Stop requests: noted by a signal handler, serviced from ordinary code at the
// next wait for a key, so that the program can save its work safely.
#include <csignal>

#include "platform/host.h"

namespace {

volatile std::sig_atomic_t pending_signal = 0;
HostStopHook stop_hook = nullptr;
bool hook_running = false;

}  // namespace

void host_set_stop_hook(HostStopHook hook) { stop_hook = hook; }

void host_note_stop_request(int signal_number) {
  if (pending_signal == 0) pending_signal = signal_number;
}

bool host_service_stop_request() {
  if (hook_running) return true;
  const int signal_number = pending_signal;
  if (signal_number == 0) return false;
  hook_running = true;
  if (stop_hook != nullptr) stop_hook(signal_number);
  host_exit(128 + signal_number);
}

void host_stop_request_reset() {
  pending_signal = 0;
  stop_hook = nullptr;
  hook_running = false;
}
