// The frame character sets and the drawing of a frame box.
#pragma once

#include <cstdint>

// Eight frame characters: top-left, top, top-right, right, bottom-right,
// bottom, bottom-left, left. Only the low byte of each is used.
struct FrameSet {
  uint16_t ch[8];
};

// The five frame sets: 0 double horizontal and single vertical lines,
// 1 double lines, 2 half blocks, 3 single lines, 4 small dots.
constexpr int FRAME_STYLE_COUNT = 5;
extern const FrameSet frame_styles[FRAME_STYLE_COUNT];
// The set that windows opened from now on are framed with, and its index.
extern const FrameSet* current_frame_set;
extern uint16_t current_frame_style;
// Back to the start style (for tests).
void frame_style_reset();

// Selects the frame set of windows opened from now on; returns the previous
// style number.
int set_frame_style(int style);

// A frame box with the current frame set, corners at (col,row) and
// (col+w,row+h), 0-based; the inside is not touched.
void frame_draw(int col, int row, int w, int h, uint16_t attr_word);
