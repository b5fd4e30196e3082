// Cell writes kept inside the visible screen, for the window layer's own
// drawing: a box, run or rectangle that reaches past an edge loses the cells
// beyond it instead of landing elsewhere in video memory.
#pragma once

#include <cstdint>

// True when the 0-based cell lies on the visible screen.
bool cell_visible(int col, int row);
// One cell; nothing when it is off the screen.
void clip_put_cell(int col, int row, uint8_t attr, uint8_t ch);
// A run that continues at the start of the next row like video_fill, cut to
// the cells between the first and the last visible cell.
void clip_fill_run(uint8_t ch, uint8_t attr, int col, int row, int count);
// A rectangle of width x height cells from (col,row), cut at the screen edges.
void clip_fill_rect(uint8_t ch, uint8_t attr, int col, int row, int width, int height);
