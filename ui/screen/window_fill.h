// Blanks, runs of one character, lines, frames and rectangles inside the
// current window (window-relative: (1,1) is its first interior cell) or at
// 0-based screen positions, and the cursor inside a window.
#pragma once

#include <cstdint>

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
