// Stop requests: noted by a signal handler, serviced from ordinary code at the
// next wait for a key, so that the program can save its work safely.
#include <csignal>

#include "platform/process/host_process.h"
#include "platform/process/stop_note.h"

namespace {

HostStopHook stop_hook = nullptr;
bool hook_running = false;
int signal_serviced = 0;
// Keys answered to the hook; a hook that keeps asking would otherwise spin.
long keys_given_to_hook = 0;
constexpr long kMostKeysForHook = 5000;

}  // namespace

void host_set_stop_hook(HostStopHook hook) { stop_hook = hook; }

bool host_service_stop_request() {
  if (hook_running) {
    if (++keys_given_to_hook > kMostKeysForHook) host_exit(128 + signal_serviced);
    return true;
  }
  const int signal_number = host_stop_pending();
  if (signal_number == 0) return false;
  hook_running = true;
  signal_serviced = signal_number;
  if (stop_hook != nullptr) stop_hook(signal_number);
  host_exit(128 + signal_number);
}

void host_stop_request_reset() {
  stop_note_clear();
  stop_hook = nullptr;
  hook_running = false;
  signal_serviced = 0;
  keys_given_to_hook = 0;
}
