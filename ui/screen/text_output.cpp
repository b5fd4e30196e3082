// Text into the current window or onto the screen, aligned and clipped, and
// the titles in a window's top frame row or the screen's first row.
#include "ui/screen/text_output.h"

#include <cstdarg>
#include <cstdio>

#include "platform/host.h"
#include "ui/screen/attr_resolve.h"
#include "ui/screen/screen_clip.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_frames.h"

namespace {

// One byte more than the text maximum, for the terminating null, so 79 characters survive the
// formatting.
constexpr int kFormatBufferBytes = TEXT_FORMAT_MAX + 1;
constexpr int kBareTitleCells = HOST_SCREEN_COLS;  // the bare screen's title line is always 80 cells
constexpr uint16_t kAlignMask = ATTR_RIGHT | ATTR_CENTRE;

// The 1-based start column of a text in an area of `width` columns whose
// first column is left + 1; both alignment bits together mean neither.
int aligned_column(uint16_t attr_word, int col, int left, int width, const char* text) {
  switch (attr_word & kAlignMask) {
    case ATTR_RIGHT:
      // With left 10, width 20 and five visible characters the start is 24, so the text fills
      // columns 24 to 28 and ends beside the right frame. Colour-switch bytes 1 and 2 are not
      // counted.
      return left + width - text_length(text) - 1;
    case ATTR_CENTRE:
      return (width - text_length(text)) / 2 + left;
    default:
      return left + col;
  }
}

void put_window_text(int col, int row, uint16_t attr_word, const char* text, const int* max_len) {
  if (!text || !window_top) return;
  const Window* win = window_top;
  // Must come before the output, because video_put_text takes its colour from attr_current; the
  // value stays set afterwards.
  attr_current = attr_resolve(attr_word);
  const int x = aligned_column(attr_word, col, win->left, win->width, text);
  // The limit is exclusive: video_put_text writes at most limit - x cells, so x + *max_len allows
  // exactly *max_len.
  const int limit = max_len ? x + *max_len : win->text_limit;
  video_put_text(x, win->top + row, text, limit);
}

// The root window has nothing below it, so it counts as the bare screen.
bool window_open_now() { return window_top && window_top->below; }

}  // namespace

void window_put_text(int col, int row, uint16_t attr_word, const char* text) {
  put_window_text(col, row, attr_word, text, nullptr);
}

void window_put_text_clip(int col, int row, uint16_t attr_word, const char* text, int max_len) {
  put_window_text(col, row, attr_word, text, &max_len);
}

void window_printf(int col, int row, uint16_t attr_word, const char* format, ...) {
  char buffer[kFormatBufferBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  window_put_text(col, row, attr_word, buffer);
}

void window_put_lines(int col, int row, uint16_t attr_word, const char* const* lines) {
  if (!lines) return;
  // Each line is aligned on its own, and the cursor ends behind the last one.
  for (int i = 0; lines[i]; ++i) window_put_text(col, row + i, attr_word, lines[i]);
}

void window_set_title(const char* text) {
  if (window_open_now()) {
    const Window* win = window_top;
    const FrameSet* set = win->frame ? win->frame : current_frame_set;
    // Redrawing the frame's top edge between the corners first removes a longer earlier title.
    clip_fill_run(static_cast<uint8_t>(set->ch[1] & 0xFF), attr_resolve(win->flags), win->left, win->top - 1,
                  win->width - 2);
    // Row 0 is the frame row, one above the first interior row; centring ignores the column.
    window_put_text(0, 0, static_cast<uint16_t>(attr_bright + ATTR_CENTRE), text);
  } else {
    clip_fill_run(' ', static_cast<uint8_t>(attr_reverse & 0xFF), 0, 0, kBareTitleCells);
    window_put_text(1, 1, static_cast<uint16_t>(attr_reverse + ATTR_CENTRE), text);
  }
}

void screen_put_text(int col, int row, uint16_t attr_word, const char* text) {
  if (!text) return;
  attr_current = attr_resolve(attr_word);
  // A left of 0 makes col a screen column, so this works without a window.
  const int x = aligned_column(attr_word, col, 0, screen_cols, text);
  video_put_text(x, row, text, screen_cols);
}

void screen_printf(int col, int row, uint16_t attr_word, const char* format, ...) {
  char buffer[kFormatBufferBytes];
  va_list args;
  va_start(args, format);
  // The cut comes before alignment, so a long result is placed by its shortened length.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  screen_put_text(col, row, attr_word, buffer);
}
