// Keyboard input: BIOS keystrokes as KeyCodes, polling with idle hooks, case
// folding with the national letters, yes/no answers, the animation delay and
// the speaker.
#pragma once

#include <cstdint>

using KeyCode = uint16_t;

constexpr KeyCode KEY_ENTER = 13;
constexpr KeyCode KEY_CTRL_ENTER = 10;
constexpr KeyCode KEY_ESC = 27;
constexpr KeyCode KEY_BACKSPACE = 8;
constexpr KeyCode KEY_TAB = 9;
constexpr KeyCode KEY_F1 = 0x3B20;
constexpr KeyCode KEY_F2 = 0x3C20;
constexpr KeyCode KEY_F3 = 0x3D20;
constexpr KeyCode KEY_F4 = 0x3E20;
constexpr KeyCode KEY_F5 = 0x3F20;
constexpr KeyCode KEY_F6 = 0x4020;
constexpr KeyCode KEY_F7 = 0x4120;
constexpr KeyCode KEY_F8 = 0x4220;
constexpr KeyCode KEY_F9 = 0x4320;
constexpr KeyCode KEY_F10 = 0x4420;
constexpr KeyCode KEY_SHIFT_F1 = 0x5420;
constexpr KeyCode KEY_SHIFT_F5 = 0x5820;
constexpr KeyCode KEY_SHIFT_F10 = 0x5D20;
constexpr KeyCode KEY_HOME = 0x4720;
constexpr KeyCode KEY_END = 0x4F20;
constexpr KeyCode KEY_UP = 0x4820;
constexpr KeyCode KEY_DOWN = 0x5020;
constexpr KeyCode KEY_PGUP = 0x4920;
constexpr KeyCode KEY_PGDN = 0x5120;
constexpr KeyCode KEY_LEFT = 0x4B20;
constexpr KeyCode KEY_RIGHT = 0x4D20;
constexpr KeyCode KEY_INS = 0x5220;
constexpr KeyCode KEY_DEL = 0x5320;
constexpr KeyCode KEY_CTRL_LEFT = 0x7320;
constexpr KeyCode KEY_CTRL_RIGHT = 0x7420;
constexpr KeyCode KEY_CTRL_END = 0x7520;
constexpr KeyCode KEY_CTRL_HOME = 0x7720;
constexpr KeyCode KEY_ALT_D = 0x2020;
constexpr KeyCode KEY_ALT_F = 0x2120;
constexpr KeyCode KEY_ALT_X = 0x2D20;

extern uint16_t yes_letter;
extern uint16_t no_letter;
extern uint16_t alt_x_exits;
extern uint16_t sound_enabled;
extern uint32_t seconds_count;
extern void (*tick_hook)();
extern void (*second_hook)();
extern KeyCode (*key_filter)(KeyCode);
extern uint16_t delay_count;

int key_poll();
KeyCode key_read();
void calibrate_delay();
void speaker_tone(uint16_t cycles, uint16_t half_period);
void beep();
// Folds through the national case table (national_lower, national_upper in
// platform/host.h), which the address book search shares.
int key_upcase(int key);
char* text_upcase(char* text);
int key_yes_no();

// Starts key_poll's private state afresh (for tests and program start).
void key_poll_reset();
// Each puts the globals defined beside it back to their start values (for
// tests): the letters, hooks, filter and seconds with key_poll's state
// (keyboard.cpp); sound_enabled (speaker.cpp); delay_count
// (calibrate_delay.cpp).
void keyboard_reset();
void speaker_reset();
void delay_reset();
