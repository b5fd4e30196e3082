// The speaker as the terminal's bell, the environment, and program exit.
#include <cstdlib>

#include "platform/bios/host_speaker.h"
#include "platform/process/host_process.h"
#include "platform/terminal/terminal.h"

namespace {

// The tones of one beep follow each other at once; the bell rings for the
// first and not again within this time.
constexpr int64_t kBellGapNs = 200000000;
bool rang = false;
int64_t last_bell_ns = 0;

}  // namespace

void host_tone(uint16_t, uint16_t) {
  terminal_open();
  const int64_t now = terminal_now_ns();
  if (rang && now - last_bell_ns < kBellGapNs) return;
  rang = true;
  last_bell_ns = now;
  terminal_write("\a", 1);
}

const char* host_getenv(const char* name) { return std::getenv(name); }

void host_exit(int status) {
  terminal_restore();
  std::exit(status);
}
