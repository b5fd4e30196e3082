// The keyboard as the BIOS serves it (int 0x16).
#pragma once

#include <cstdint>

// ---- Keyboard (int 0x16) -------------------------------------------------
// Function 1: is a keystroke waiting? Shows what has been drawn first. May
// wait up to one tick for input before it answers no, so that polling for a
// key costs no CPU.
[[nodiscard]] bool host_key_waiting();
// Function 0: takes the next keystroke word (scan code << 8 | character),
// waiting for one if needed.
uint16_t host_key_take();
// The keystroke word of Esc, which a wait also gives while the stop hook runs.
constexpr uint16_t HOST_KEY_ESC = 0x011B;
