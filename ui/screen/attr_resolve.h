// Attribute words, which every drawing operation takes: a PC text attribute
// in the low byte, options above it.
#pragma once

#include <cstdint>

// Attribute word options: right-align or centre a text (text operations
// only; both together mean neither), keep a black background on colour.
constexpr uint16_t ATTR_RIGHT = 0x200;
constexpr uint16_t ATTR_CENTRE = 0x400;
constexpr uint16_t ATTR_OWN_BACKGROUND = 0x1000;

// The attribute byte an attribute word writes: low byte 0 is attr_current;
// on a monochrome screen colours become white; on colour an attribute
// without a background takes the current window's, unless the word carries
// ATTR_OWN_BACKGROUND.
uint8_t attr_resolve(uint16_t attr_word);
