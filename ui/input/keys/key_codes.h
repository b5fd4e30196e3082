// KeyCode, the key value of the whole system: a key with a character byte is
// that byte; one without is (scan code << 8) | 0x20. Every key the library
// and the programs name by code is named here.
#pragma once

#include <cstdint>

using KeyCode = uint16_t;

constexpr KeyCode KEY_CTRL_E = 5;
constexpr KeyCode KEY_BACKSPACE = 8;
constexpr KeyCode KEY_TAB = 9;
constexpr KeyCode KEY_CTRL_ENTER = 10;
constexpr KeyCode KEY_ENTER = 13;
constexpr KeyCode KEY_CTRL_P = 16;
constexpr KeyCode KEY_CTRL_S = 19;
constexpr KeyCode KEY_CTRL_V = 22;
constexpr KeyCode KEY_ESC = 27;
constexpr KeyCode KEY_SPACE = 32;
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
constexpr KeyCode KEY_SHIFT_F2 = 0x5520;
constexpr KeyCode KEY_SHIFT_F3 = 0x5620;
constexpr KeyCode KEY_SHIFT_F4 = 0x5720;
constexpr KeyCode KEY_SHIFT_F5 = 0x5820;
constexpr KeyCode KEY_SHIFT_F6 = 0x5920;
constexpr KeyCode KEY_SHIFT_F7 = 0x5A20;
constexpr KeyCode KEY_SHIFT_F8 = 0x5B20;
constexpr KeyCode KEY_SHIFT_F9 = 0x5C20;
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
