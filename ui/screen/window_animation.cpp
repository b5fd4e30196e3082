// The opening and closing animations: a box that grows out of the window's
// middle, one that shrinks back into it, and a box that travels between two
// places. Each box stays on the screen for a busy wait tuned by delay_count.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "ui/screen/window_animation.h"

#include "platform/host.h"
#include "ui/input/keys/calibrate_delay.h"
#include "ui/screen/screen_clip.h"
#include "ui/screen/window.h"
#include "ui/screen/window_frames.h"
#include "ui/screen/window_geometry.h"
#include "ui/screen/window_save.h"

namespace {

// The zoom shows a box on every (steps / 10 + 1)-th step: ten at most.
constexpr int kZoomSkipDivisor = 10;
constexpr int kMinZoomSide = 2;
constexpr uint16_t kTextAttrWord = 0;  // redraws a box in attr_current

// The horizontal boxes are three rows tall around the middle row; a window
// of two rows has no room for them, and they would be left on the row below.
constexpr int kHorizontalBoxRows = 3;

// The waits are 16-bit counts, as the calibration measured them.
void busy_wait(uint16_t rounds) { host_busy_wait(rounds); }

void restore_rows(const Window* win, const ScreenRect& frame, int first, int last) {
  for (int r = first; r <= last; ++r) window_restore_cells(win, frame.col, r, frame.width);
}

void restore_block(const Window* win, const ScreenRect& frame, int rel_col, int first_row) {
  for (int r = first_row; r < first_row + 3; ++r) window_restore_cells(win, frame.col + rel_col, r, 3);
}

// One step of a quantity towards its end value, by the error-term method.
struct ZoomAxis {
  int* value;
  int end;
  int distance;
  int error;
  bool is_size;
};

}  // namespace

bool window_animations = true;

void window_animations_reset() { window_animations = true; }

bool window_animations_wanted(const char* setting) {
  if (setting == nullptr) return true;
  for (const char* off : {"off", "0", "no"}) {
    std::size_t i = 0;
    while (off[i] != 0 && setting[i] != 0 && (setting[i] == off[i] || setting[i] == off[i] - ('a' - 'A'))) {
      ++i;
    }
    if (off[i] == 0 && setting[i] == 0) return false;
  }
  return true;
}

void window_explode(const Window* win) {
  const ScreenRect frame = frame_rect(win);
  const int cx = frame.col + frame.width / 2;
  const int my = frame.row + frame.height / 2;
  const uint16_t a = win->flags & 0xFF;
  const uint16_t wait = static_cast<uint16_t>(delay_count - 1);

  int last = 0;
  const int horizontal = frame.height >= kHorizontalBoxRows ? frame.width / 4 : 0;
  for (int i = 1; i < horizontal; ++i) {
    frame_draw(cx - 2 * i, my - 1, 4 * i, 2, a);
    busy_wait(wait);
    frame_draw(cx - 2 * i, my - 1, 4 * i, 2, kTextAttrWord);
    last = i;
  }
  if (last > 0) clip_fill_run(' ', 0, cx - 2 * last - 1, my, 4 * last + 1);
  for (int i = 1; i < frame.height / 2; ++i) {
    frame_draw(frame.col, my - i, frame.width - 1, 2 * i, a);
    busy_wait(wait);
    frame_draw(frame.col, my - i, frame.width - 1, 2 * i, kTextAttrWord);
  }
  frame_draw(frame.col, frame.row, frame.width - 1, frame.height - 1, a);
}

void window_implode(const Window* win) {
  const ScreenRect frame = frame_rect(win);
  const int cx = frame.col + frame.width / 2;
  const int my = frame.row + frame.height / 2;
  const uint16_t a = win->flags & 0xFF;
  const uint16_t wait = delay_count;

  for (int n = frame.height / 2 - 1; n >= 1; --n) {
    frame_draw(frame.col, my - n, frame.width - 1, 2 * n, a);
    restore_rows(win, frame, frame.row, my - n - 1);
    restore_rows(win, frame, my + n + 1, frame.row + frame.height - 1);
    busy_wait(wait);
    frame_draw(frame.col, my - n, frame.width - 1, 2 * n, kTextAttrWord);
  }
  const int horizontal = frame.height >= kHorizontalBoxRows ? frame.width / 4 : 0;
  for (int n = horizontal - 1; n >= 2; --n) {
    const int x = cx - 2 * n;
    frame_draw(x, my - 1, 4 * n, 2, a);
    busy_wait(wait);
    frame_draw(x, my - 1, 4 * n, 2, kTextAttrWord);
    const int rel = x - frame.col;
    restore_block(win, frame, rel - 2, my - 1);
    restore_block(win, frame, frame.width - rel - 1, my - 1);
  }
}

void window_zoom(int c0, int r0, int w0, int h0, int c1, int r1, int w1, int h1, uint16_t attr_word) {
  Window* box = new (std::nothrow) Window{};
  if (!box) return;
  box->owns_saved = 0;
  box->flags = WIN_NO_ANIMATION;
  box->saved = new (std::nothrow) uint8_t[saved_buffer_bytes(std::max(w0, w1), std::max(h0, h1))];
  if (!box->saved) {
    delete box;
    return;
  }

  int col = c0;
  int row = r0;
  int width = w0;
  int height = h0;
  const int steps = std::max({std::abs(c1 - c0), std::abs(r1 - r0), std::abs(w1 - w0), std::abs(h1 - h0)});
  ZoomAxis axes[] = {
      {&col, c1, std::abs(c1 - c0), steps / 2, false},
      {&row, r1, std::abs(r1 - r0), steps / 2, false},
      {&width, w1, std::abs(w1 - w0), steps / 2, true},
      {&height, h1, std::abs(h1 - h0), steps / 2, true},
  };
  const uint16_t wait = static_cast<uint16_t>(4u * delay_count - 1u);

  int skip = 0;
  for (int step = 0; step < steps - 1; ++step) {
    if (skip == 0) {
      // Placed like any window: left and top are a cell inside its box.
      box->left = static_cast<int16_t>(col + 1);
      box->top = static_cast<int16_t>(row + 1);
      box->width = static_cast<int16_t>(width);
      box->height = static_cast<int16_t>(height);
      window_save_under(box);
      frame_draw(col, row, width - 1, height - 1, attr_word);
      busy_wait(wait);
      window_restore_under(box);
      skip = steps / kZoomSkipDivisor;
    } else {
      --skip;
    }
    for (ZoomAxis& axis : axes) {
      axis.error -= axis.distance;
      if (axis.error >= 0) continue;
      axis.error += steps;
      int& value = *axis.value;
      if (value < axis.end) {
        ++value;
      } else if (value > axis.end) {
        if (!axis.is_size || value > kMinZoomSide) --value;
      }
    }
  }

  delete[] box->saved;
  delete box;
}
