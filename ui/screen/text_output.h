// Text, blanks, lines and titles, mostly relative to the current window:
// (1,1) is its first interior cell; on the bare screen the same numbers are
// 1-based screen positions. Attribute words as for attr_resolve, plus
// ATTR_RIGHT and ATTR_CENTRE for the text operations.
#pragma once

#include <cstdint>

#include "ui/screen/window.h"

// Formatted output is cut to this many characters.
constexpr int TEXT_FORMAT_MAX = 79;

// Text into the current window, aligned as the attribute word says, stopped
// at the window's text_limit; the cursor ends behind it.
void window_put_text(int col, int row, uint16_t attr_word, const char* text);
// As window_put_text, but at most max_len cells, not stopped by text_limit.
void window_put_text_clip(int col, int row, uint16_t attr_word, const char* text, int max_len);
// Formatted window_put_text; a result longer than 79 characters is cut.
void window_printf(int col, int row, uint16_t attr_word, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Line i at (col, row + i) for each entry before the null one.
void window_put_lines(int col, int row, uint16_t attr_word, const char* const* lines);
// A centred title in the top frame row, or in the first screen row when no
// window is open.
void window_set_title(const char* text);
// Text at a 1-based screen position, limited by the screen width.
void screen_put_text(int col, int row, uint16_t attr_word, const char* text);
void screen_printf(int col, int row, uint16_t attr_word, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// count cells of the window's fill character in its interior attribute,
// clipped at the last interior column (last screen column on the bare screen).
void window_blank(int col, int row, int count);
void window_blank_rows(int col, int row, int count, int rows);
// Unclipped, at a 0-based screen position.
void screen_blank(int col, int row, int count);

// count copies of ch along the row (window-relative, or 0-based screen).
void window_fill_char(int col, int row, int count, uint8_t ch, uint16_t attr_word);
void screen_fill_char(int col, int row, int count, uint8_t ch, uint16_t attr_word);
// count copies of ch down the column.
void window_vline(int col, int row, int count, uint8_t ch, uint16_t attr_word);
void screen_vline(int col, int row, int count, uint8_t ch, uint16_t attr_word);
// A frame box of w+1 columns and h+1 rows with its top-left corner on the
// window-relative (col,row).
void window_frame(int col, int row, int w, int h, uint16_t attr_word);
// width x height cells from (col,row) counted from 0 at the first interior
// cell; the attribute byte is written as it is.
void window_fill_rect(int col, int row, int width, int height, uint8_t attr, uint8_t ch);
// The hardware cursor on the window-relative cell.
void window_set_cursor(int col, int row);
