// The BIOS tick count and the round clock that delays are calibrated on.
#pragma once

#include <cstdint>

// ---- Timer ---------------------------------------------------------------
constexpr uint32_t HOST_TICKS_PER_DAY = 0x1800B0;  // the BIOS wraps here at midnight
// The BIOS tick count at 0040:006C: 18.2065 Hz since local midnight.
uint32_t host_ticks();
// One round of a tight CPU loop, then the tick count. A round is a fixed
// stretch of host time (HOST_ROUND_NS) that is not actually spent: the loop
// that measures the machine's speed runs on this simulated clock, so the
// measurement gives the same answer everywhere and costs no start-up time.
// The first call after host_rounds_start() starts from host_ticks().
constexpr uint32_t HOST_ROUND_NS = 1000;
void host_rounds_start();
uint32_t host_round_ticks();
// A busy wait of `rounds` rounds: shows what has been drawn so far, then
// waits rounds x HOST_ROUND_NS (the headless face records it and returns).
void host_busy_wait(uint32_t rounds);
