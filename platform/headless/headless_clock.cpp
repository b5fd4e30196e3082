// The test clock: BIOS ticks that move only when the test or an empty key
// poll moves them; busy waits are counted, never slept.
#include "platform/headless/headless_state.h"

uint32_t host_ticks() { return headless_machine.ticks; }

void headless_set_ticks(uint32_t ticks) { headless_machine.ticks = ticks % HOST_TICKS_PER_DAY; }

void headless_advance_ticks(uint32_t ticks) {
  headless_machine.ticks = static_cast<uint32_t>((static_cast<uint64_t>(headless_machine.ticks) + ticks) %
                                                 HOST_TICKS_PER_DAY);
}

void host_busy_wait(uint32_t rounds) { headless_machine.waited_rounds += rounds; }

uint64_t headless_waited_rounds() { return headless_machine.waited_rounds; }
