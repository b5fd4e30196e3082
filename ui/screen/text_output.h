// Text and titles, mostly relative to the current window:
// (1,1) is its first interior cell; on the bare screen the same numbers are
// 1-based screen positions. Attribute words as for attr_resolve, plus
// ATTR_RIGHT and ATTR_CENTRE for the text operations.
#pragma once

#include <cstdint>

#include "ui/screen/attr_resolve.h"

// Formatted output is cut to this many characters.
constexpr int TEXT_FORMAT_MAX = 79;

// Text into the current window, aligned as the attribute word says, stopped
// at the window's text_limit; the cursor ends behind it.
void window_put_text(int col, int row, uint16_t attr_word, const char* text);
// As window_put_text, but at most max_len cells, not stopped by text_limit.
void window_put_text_clip(int col, int row, uint16_t attr_word, const char* text, int max_len);
// Formatted window_put_text; a result longer than 79 characters is cut.
void window_printf(int col, int row, uint16_t attr_word, const char* format, ...) __attribute__((format(printf, 4, 5)));
// Line i at (col, row + i) for each entry before the null one.
void window_put_lines(int col, int row, uint16_t attr_word, const char* const* lines);
// A centred title in the top frame row, or in the first screen row when no
// window is open.
void window_set_title(const char* text);
// Text at a 1-based screen position, limited by the screen width.
void screen_put_text(int col, int row, uint16_t attr_word, const char* text);
void screen_printf(int col, int row, uint16_t attr_word, const char* format, ...) __attribute__((format(printf, 4, 5)));
