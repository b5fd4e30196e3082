// Cell writes kept inside the visible screen.
#include "ui/screen/screen_clip.h"

#include <algorithm>

#include "ui/screen/video.h"

// Drops or trims drawing before it reaches the video layer: single cells are tested by column and
// row, runs are cut as linear cell indexes, rectangles side by side.
bool cell_visible(int col, int row) { return col >= 0 && row >= 0 && col < screen_cols && row < screen_rows; }

void clip_put_cell(int col, int row, uint8_t attr, uint8_t ch) {
  if (cell_visible(col, row)) video_put_cell(col, row, attr, ch);
}

void clip_fill_run(uint8_t ch, uint8_t attr, int col, int row, int count) {
  if (count <= 0) return;
  const long cols = screen_cols;
  const long cells = cols * screen_rows;
  // A column outside the row carries over: with 80 columns, column -2 of row 1 is index 78, in row
  // 0.
  long first = static_cast<long>(row) * cols + col;
  long end = first + count;
  // The end was taken from the uncut start, so start -3 with count 5 leaves cells 0 and 1.
  first = std::max(first, 0L);
  end = std::min(end, cells);
  if (end <= first) return;
  video_fill(ch, attr, static_cast<int>(first % cols), static_cast<int>(first / cols), static_cast<int>(end - first));
}

void clip_fill_rect(uint8_t ch, uint8_t attr, int col, int row, int width, int height) {
  const int left = std::max(col, 0);
  const int right = std::min(col + width, static_cast<int>(screen_cols));
  const int top = std::max(row, 0);
  const int bottom = std::min(row + height, static_cast<int>(screen_rows));
  // Only the width needs this test; with no rows left the loop does not run.
  if (right <= left) return;
  for (int r = top; r < bottom; ++r) video_fill(ch, attr, left, r, right - left);
}
