// Blanks, runs of one character, lines, frames and rectangles inside the
// current window or at screen positions, and the cursor inside a window.
#include "ui/screen/window_fill.h"

#include "ui/screen/attr_resolve.h"
#include "ui/screen/screen_clip.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_frames.h"

namespace {

bool window_open_now() { return window_top && window_top->below; }

}  // namespace

void window_blank(int col, int row, int count) {
  if (!window_top) return;
  const Window* win = window_top;
  int k = count;
  if (window_open_now()) {
    // Up to the last interior column, never onto the right frame.
    if (col + k >= win->width) k = win->width - col - 1;
    if (k <= 0) return;
    screen_blank(win->left + col - 1, win->top + row - 1, k);
  } else {
    if (col + k > screen_cols + 1) k = screen_cols - col + 1;
    if (k <= 0) return;
    screen_blank(col - 1, row - 1, k);
  }
}

void window_blank_rows(int col, int row, int count, int rows) {
  for (int i = 0; i < rows; ++i) window_blank(col, row + i, count);
}

void screen_blank(int col, int row, int count) {
  if (!window_top) return;
  const uint8_t attr = window_top->attr ? window_top->attr : 7;
  clip_fill_run(window_top->fill, attr, col, row, count);
}

void window_fill_char(int col, int row, int count, uint8_t ch, uint16_t attr_word) {
  if (!window_top) return;
  // Resolved twice, so a black background of its own does not survive here.
  screen_fill_char(window_top->left + col - 1, window_top->top + row - 1, count, ch, attr_resolve(attr_word));
}

void screen_fill_char(int col, int row, int count, uint8_t ch, uint16_t attr_word) {
  clip_fill_run(ch, attr_resolve(attr_word), col, row, count);
}

void window_vline(int col, int row, int count, uint8_t ch, uint16_t attr_word) {
  if (!window_top) return;
  screen_vline(window_top->left + col - 1, window_top->top + row - 1, count, ch, attr_word);
}

void screen_vline(int col, int row, int count, uint8_t ch, uint16_t attr_word) {
  const uint8_t attr = attr_resolve(attr_word);
  for (int i = 0; i < count; ++i) clip_put_cell(col, row + i, attr, ch);
}

void window_frame(int col, int row, int w, int h, uint16_t attr_word) {
  if (!window_top) return;
  frame_draw(window_top->left + col - 1, window_top->top + row - 1, w, h, attr_word);
}

void window_fill_rect(int col, int row, int width, int height, uint8_t attr, uint8_t ch) {
  if (!window_top) return;
  clip_fill_rect(ch, attr, window_top->left + col, window_top->top + row, width, height);
}

void window_set_cursor(int col, int row) {
  if (!window_top) return;
  cursor_set(window_top->left + col, window_top->top + row);
}
