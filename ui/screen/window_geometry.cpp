// Where a window's parts lie on the screen.
#include "ui/screen/window_geometry.h"

#include <algorithm>

#include "ui/screen/window.h"

namespace {
constexpr std::size_t kBufferSlack = 16;
}  // namespace

ScreenRect frame_rect(const Window* win) { return {win->left - 1, win->top - 1, win->width, win->height}; }

ScreenRect shadow_rect(const Window* win) {
  const ScreenRect frame = frame_rect(win);
  return {frame.col - 1, frame.row + 1, frame.width, frame.height};
}

// The shadowed flag must not change between save and restore, because copy_row takes the buffer's
// origin and row length from this rectangle.
ScreenRect saved_rect(const Window* win) {
  const ScreenRect frame = frame_rect(win);
  if (!win->shadowed) return frame;
  // The smallest rectangle around the frame and its shadow.
  const ScreenRect shadow = shadow_rect(win);
  const int col = std::min(frame.col, shadow.col);
  const int row = std::min(frame.row, shadow.row);
  // A 20 x 10 frame at (5,3) has its shadow at (4,4), which gives {4, 3, 21, 11}.
  return {col, row, std::max(frame.col + frame.width, shadow.col + shadow.width) - col,
          std::max(frame.row + frame.height, shadow.row + shadow.height) - row};
}

std::size_t saved_buffer_bytes(int cols, int rows) {
  // Negative sizes count as zero, since the cast would turn them into huge values; 21 x 11 cells
  // need 478 bytes.
  return static_cast<std::size_t>(std::max(cols, 0)) * static_cast<std::size_t>(std::max(rows, 0)) * 2 + kBufferSlack;
}
