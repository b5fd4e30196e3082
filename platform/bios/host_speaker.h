// The PC speaker (port 0x61).
#pragma once

#include <cstdint>

// ---- Speaker (port 0x61) -------------------------------------------------
// One tone of `cycles` + 1 periods. The terminal rings its bell (at most once
// for the tones of one beep); the headless face records the tone.
void host_tone(uint16_t cycles, uint16_t half_period);
