// A window's save buffer: the screen cells its rectangle (and its shadow)
// covered when it was opened.
#include "ui/screen/window_save.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/host.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_geometry.h"

namespace {

// Copies the cells of one row of the saved rectangle, from screen column
// `col` for `count` cells, in the given direction. Only cells that are both
// inside the rectangle and on the visible screen move.
void copy_row(const Window* win, int col, int row, int count, bool to_screen) {
  const ScreenRect rect = saved_rect(win);
  if (row < rect.row || row >= rect.row + rect.height) return;
  if (row < 0 || row >= screen_rows) return;
  const int first = std::max({col, rect.col, 0});
  const int end = std::min({col + count, rect.col + rect.width, static_cast<int>(screen_cols)});
  if (end <= first) return;

  uint8_t* memory = host_video_memory(video_segment);
  uint8_t* buffer = win->saved + (static_cast<std::size_t>(row - rect.row) * rect.width +
                                  static_cast<std::size_t>(first - rect.col)) *
                                     2;
  const std::size_t offset = (static_cast<std::size_t>(row) * screen_cols + first) * 2;
  const std::size_t bytes = static_cast<std::size_t>(end - first) * 2;
  if (offset + bytes <= HOST_VIDEO_BYTES) {
    if (to_screen) {
      std::memcpy(memory + offset, buffer, bytes);
    } else {
      std::memcpy(buffer, memory + offset, bytes);
    }
    return;
  }
  for (std::size_t i = 0; i < bytes; ++i) {
    uint8_t& cell = memory[(offset + i) & HOST_VIDEO_MASK];
    if (to_screen) {
      cell = buffer[i];
    } else {
      buffer[i] = cell;
    }
  }
}

}  // namespace

bool window_save_under(Window* win) {
  // No shadow for a window on the first column, nor for one whose row below
  // is the last screen row.
  const ScreenRect frame = frame_rect(win);
  win->shadowed = (win->flags & WIN_SHADOW) && frame.col > 0 && frame.row + frame.height < screen_rows - 1;
  const ScreenRect rect = saved_rect(win);
  if (win->owns_saved) win->saved = new (std::nothrow) uint8_t[saved_buffer_bytes(rect.width, rect.height)];
  if (!win->saved) return false;
  for (int r = 0; r < rect.height; ++r) copy_row(win, rect.col, rect.row + r, rect.width, false);
  return true;
}

void window_restore_under(Window* win) {
  if (!win->saved) return;
  const ScreenRect rect = saved_rect(win);
  for (int r = 0; r < rect.height; ++r) copy_row(win, rect.col, rect.row + r, rect.width, true);
  if (win->owns_saved) {
    delete[] win->saved;
    win->saved = nullptr;
  }
}

void window_restore_cells(const Window* win, int col, int row, int count) {
  if (win->saved) copy_row(win, col, row, count, true);
}
