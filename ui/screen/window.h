// The window stack: framed windows opened over the screen that give back the
// cells they covered when they close.
#pragma once

#include <cstdint>

struct FrameSet;

// Open flags word: low byte = frame attribute.
constexpr uint16_t WIN_NO_ANIMATION = 0x100;
constexpr uint16_t WIN_AT_CURSOR = 0x200;
constexpr uint16_t WIN_CENTRED = 0x400;
constexpr uint16_t WIN_ZOOM = 0x800;
constexpr uint16_t WIN_WIDE_TEXT = 0x1000;
constexpr uint16_t WIN_SHADOW = 0x2000;

struct Window {
  Window* below = nullptr;
  Window* above = nullptr;
  int16_t width = 0;  // frame included
  int16_t height = 0;
  // 0-based screen column and row of the first interior cell, from the
  // moment the window is created until it is freed (0 for the root
  // window); frame_rect() gives the frame's place.
  int16_t left = 0;
  int16_t top = 0;
  uint8_t* saved = nullptr;
  int16_t old_cursor_col = 0;
  int16_t old_cursor_row = 0;
  uint16_t flags = 0;
  uint8_t attr = 0;
  uint8_t fill = 0;
  const FrameSet* frame = nullptr;
  int16_t text_limit = 0;
  uint8_t shadowed = 0;
  uint8_t owns_saved = 0;
};

struct WindowTemplate {
  uint8_t col;
  uint8_t row;
  uint8_t width;
  uint8_t height;
  uint16_t flags;
  uint8_t attr;
  uint8_t fill;
  uint8_t frame_style;
};

// Opens a window (column and row 1-based, of the top-left frame corner;
// width and height include the frame) and makes it the current window; the
// cursor ends on its first interior cell. A window wider or taller than the
// screen is made as wide or as tall as the screen, one smaller than 2 x 2
// as large as its frame. Returns the window, or null when its record could
// not be allocated (then nothing was drawn and the stack is as before).
// When only its background buffer cannot be had, the window still opens,
// without animation, so that the caller's close stays paired with it; it
// then gives back nothing but the cursor.
Window* window_create(int col, int row, int width, int height, uint16_t flags, uint8_t attr, uint8_t fill);
// window_create with std_window_attr and std_window_fill.
Window* window_create_std(int col, int row, int width, int height, uint16_t flags);
// Opens a window from a template, in the template's frame style; the
// current frame style is the same afterwards.
Window* window_open(const WindowTemplate& tmpl);
// Closes the current window, restores the cells it covered and the cursor of
// the moment it was opened. Does nothing when only the root window is left.
void window_close();
void window_close_all();

// width x height cells of `ch` from (col,row), 0-based, in the current
// window's interior attribute (7 when that is 0).
void screen_fill_rect(int col, int row, int width, int height, uint8_t ch);
// Fills the current window's interior with its fill character.
void window_clear();
