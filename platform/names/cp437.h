// Code page 437: the glyph every byte shows, and the byte of a typed character.
#pragma once

#include <cstddef>
#include <cstdint>

// The Unicode character a byte is drawn as. Every byte has a visible glyph,
// so no byte ever reaches a terminal as a control character: 0x00 is a space,
// 0x01-0x1F are the PC's symbols (☺ … ▼), 0x7F is ⌂, 0xFF a no-break space.
uint32_t cp437_glyph(uint8_t byte);

// The glyph a byte is drawn as with the console fonts Debian ships for the
// Linux console (Lat15, Uni2, Terminus), which lack most of the PC's symbols:
// a close character the fonts have for those (► as '>', ♥ as '*', ...),
// cp437_glyph() for every other byte.
uint32_t cp437_console_glyph(uint8_t byte);

// The byte a typed character stands for: printable ASCII as itself, a
// character of the upper half (0x80-0xFF) as its byte; -1 for anything else
// (controls, and every character the code page lacks).
int cp437_from_unicode(uint32_t code_point);

// Writes the UTF-8 form of a code point (at most 4 bytes) and returns its
// length; 0 for a value that is no Unicode scalar value.
std::size_t utf8_encode(uint32_t code_point, char out[4]);
