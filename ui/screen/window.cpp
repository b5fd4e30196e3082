// The window stack: opening a window over the screen and closing it again,
// giving back the cells and the cursor position it found.
#include "ui/screen/window.h"

#include <algorithm>
#include <new>

#include "platform/host.h"
#include "ui/screen/screen_clip.h"
#include "ui/screen/video.h"
#include "ui/screen/window_animation.h"
#include "ui/screen/window_frames.h"
#include "ui/screen/window_geometry.h"
#include "ui/screen/window_save.h"

namespace {

constexpr int kMinSide = 2;                       // a window is at least its frame
constexpr int kWideTextLimit = HOST_SCREEN_COLS;  // a fixed 80, also on a wider screen
constexpr uint8_t kShadowAttr = 7;
constexpr int kZoomBoxSide = 2;

uint8_t interior_attr(const Window* win) { return win && win->attr ? win->attr : 7; }

}  // namespace

Window* window_create(int col, int row, int width, int height, uint16_t flags, uint8_t attr, uint8_t fill) {
  Window* below = window_top;
  Window* win = new (std::nothrow) Window{};
  if (!win) return nullptr;

  // A window never grows past the screen, so nothing it draws or saves can
  // fall outside it.
  const int w = std::clamp(width, kMinSide, std::max(static_cast<int>(screen_cols), kMinSide));
  const int h = std::clamp(height, kMinSide, std::max(static_cast<int>(screen_rows), kMinSide));

  win->below = below;
  if (below) below->above = win;
  window_top = win;

  int c = col;
  int r = row;
  if (flags & WIN_AT_CURSOR) {
    c = cursor_col();
    r = cursor_row();
  }
  if ((flags & WIN_CENTRED) && below) {
    c = below->left + (below->width - w) / 2;
    r = below->top + (below->height - h) / 2;
  }
  if (c + w > screen_cols) c = screen_cols - w;
  if (r + h > screen_rows) r = screen_rows - h;
  c = std::max(c, 1);
  r = std::max(r, 1);

  win->text_limit = static_cast<int16_t>((flags & WIN_WIDE_TEXT) ? kWideTextLimit : c + w - 1);
  // The frame's 0-based place is (c - 1, r - 1); the interior starts a cell
  // further in.
  win->left = static_cast<int16_t>(c);
  win->top = static_cast<int16_t>(r);
  win->width = static_cast<int16_t>(w);
  win->height = static_cast<int16_t>(h);
  win->old_cursor_col = static_cast<int16_t>(cursor_col());
  win->old_cursor_row = static_cast<int16_t>(cursor_row());
  win->flags = flags;
  win->fill = fill;
  win->attr = attr;
  win->owns_saved = 1;
  win->frame = current_frame_set;

  // Without a background buffer the window still opens, so that the
  // caller's close stays paired with it, but it has nothing to animate from.
  const bool saved = window_save_under(win);
  const uint16_t frame_attr = flags & 0xFF;
  const ScreenRect frame = frame_rect(win);
  if (!window_animations) {
    // The frame is drawn below, as after the last box of an animation.
  } else if (saved && (flags & WIN_ZOOM)) {
    window_zoom(win->old_cursor_col, win->old_cursor_row, kZoomBoxSide, kZoomBoxSide, frame.col, frame.row, w - 1,
                h - 1, frame_attr);
  } else if (saved && !(flags & WIN_NO_ANIMATION)) {
    window_explode(win);
  }
  if (win->shadowed) {
    const ScreenRect shadow = shadow_rect(win);
    clip_fill_rect(' ', kShadowAttr, shadow.col, shadow.row, shadow.width, shadow.height);
  }
  frame_draw(frame.col, frame.row, w - 1, h - 1, flags);
  window_clear();
  cursor_set(win->left + 1, win->top + 1);
  return win;
}

Window* window_create_std(int col, int row, int width, int height, uint16_t flags) {
  return window_create(col, row, width, height, flags, static_cast<uint8_t>(std_window_attr),
                       static_cast<uint8_t>(std_window_fill));
}

Window* window_open(const WindowTemplate& tmpl) {
  const int previous = set_frame_style(tmpl.frame_style);
  Window* win = window_create(tmpl.col, tmpl.row, tmpl.width, tmpl.height, tmpl.flags, tmpl.attr, tmpl.fill);
  set_frame_style(previous);
  return win;
}

void window_close() {
  Window* win = window_top;
  if (!win || !win->below) return;

  const uint16_t frame_attr = win->flags & 0xFF;
  if (!window_animations) {
    window_restore_under(win);
  } else if (win->flags & WIN_ZOOM) {
    window_restore_under(win);
    const ScreenRect frame = frame_rect(win);
    window_zoom(frame.col, frame.row, win->width - 1, win->height - 1, win->old_cursor_col, win->old_cursor_row,
                kZoomBoxSide, kZoomBoxSide, frame_attr);
  } else {
    if (win->saved && !(win->flags & WIN_NO_ANIMATION)) window_implode(win);
    window_restore_under(win);
  }
  cursor_set(win->old_cursor_col, win->old_cursor_row);

  window_top = win->below;
  window_top->above = nullptr;
  delete win;
}

void window_close_all() {
  while (window_top && window_top->below) window_close();
}

void screen_fill_rect(int col, int row, int width, int height, uint8_t ch) {
  clip_fill_rect(ch, interior_attr(window_top), col, row, width, height);
}

void window_clear() {
  const Window* win = window_top;
  if (!win) return;
  screen_fill_rect(win->left, win->top, win->width - 2, win->height - 2, win->fill);
}
