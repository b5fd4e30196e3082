// Keystroke words as the BIOS gives them (scan code << 8 | character), for
// scripting whole sessions on the headless keyboard.
#pragma once

#include <cstdint>

namespace bios_keys {

constexpr uint16_t ENTER = 0x1C0D;
constexpr uint16_t ESC = 0x011B;
constexpr uint16_t BKSP = 0x0E08;
constexpr uint16_t SPACE = 0x3920;
constexpr uint16_t CTRL_E = 0x1205;
constexpr uint16_t CTRL_P = 0x1910;
constexpr uint16_t CTRL_Q = 0x1011;
constexpr uint16_t CTRL_S = 0x1F13;
constexpr uint16_t CTRL_V = 0x2F16;
constexpr uint16_t TAB = 0x0F09;
constexpr uint16_t ALT_D = 0x2000;
constexpr uint16_t INS = 0x5200;
constexpr uint16_t DEL = 0x5300;
constexpr uint16_t F1 = 0x3B00;
constexpr uint16_t F3 = 0x3D00;
constexpr uint16_t F5 = 0x3F00;
constexpr uint16_t F10 = 0x4400;
constexpr uint16_t SHIFT_F5 = 0x5800;
constexpr uint16_t UP = 0x4800;
constexpr uint16_t DOWN = 0x5000;
constexpr uint16_t PGDN = 0x5100;

}  // namespace bios_keys
