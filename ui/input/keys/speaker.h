// The PC speaker: tones and the beep.
#pragma once

#include <cstdint>

extern uint16_t sound_enabled;
// Back to its start value (for tests).
void speaker_reset();

void speaker_tone(uint16_t cycles, uint16_t half_period);
void beep();
