// Keyboard input: BIOS keystrokes as KeyCodes, polling with idle hooks, and
// the yes/no answers.
#pragma once

#include <cstdint>

#include "ui/input/keys/key_codes.h"

extern uint16_t yes_letter;
extern uint16_t no_letter;
extern uint16_t alt_x_exits;
extern uint32_t seconds_count;
extern void (*tick_hook)();
extern void (*second_hook)();
extern KeyCode (*key_filter)(KeyCode);

int key_poll();
KeyCode key_read();
int key_yes_no();

// Starts key_poll's private state afresh (for tests and program start).
void key_poll_reset();
// Puts the letters, hooks, filter and seconds above back to their start
// values, and key_poll's state with them (for tests).
void keyboard_reset();
