// The speaker: the library's error sound.
#include "ui/input/keys/speaker.h"

#include "platform/host.h"

namespace {
constexpr uint16_t kStartSoundEnabled = 1;
}

uint16_t sound_enabled = kStartSoundEnabled;

void speaker_reset() { sound_enabled = kStartSoundEnabled; }

void speaker_tone(uint16_t cycles, uint16_t half_period) {
  if (!sound_enabled) return;
  host_tone(cycles, half_period);
}

// Two bursts of 21 periods, the second one lower.
void beep() {
  speaker_tone(20, 700);
  speaker_tone(20, 900);
}
