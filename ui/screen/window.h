// The window stack: framed windows opened over the screen that give back the
// cells they covered when they close.
#pragma once

#include <cstdint>

#include "ui/screen/video.h"

// Open flags word: low byte = frame attribute.
constexpr uint16_t WIN_NO_ANIMATION = 0x100;
constexpr uint16_t WIN_AT_CURSOR = 0x200;
constexpr uint16_t WIN_CENTRED = 0x400;
constexpr uint16_t WIN_ZOOM = 0x800;
constexpr uint16_t WIN_WIDE_TEXT = 0x1000;
constexpr uint16_t WIN_SHADOW = 0x2000;

// Attribute word options.
constexpr uint16_t ATTR_RIGHT = 0x200;
constexpr uint16_t ATTR_CENTRE = 0x400;
constexpr uint16_t ATTR_OWN_BACKGROUND = 0x1000;

// Eight frame characters: top-left, top, top-right, right, bottom-right,
// bottom, bottom-left, left. Only the low byte of each is used.
struct FrameSet {
  uint16_t ch[8];
};

struct Window {
  Window* below = nullptr;
  Window* above = nullptr;
  int16_t width = 0;
  int16_t height = 0;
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

// The five frame sets: 0 double horizontal and single vertical lines,
// 1 double lines, 2 half blocks, 3 single lines, 4 small dots.
constexpr int FRAME_STYLE_COUNT = 5;
extern const FrameSet frame_styles[FRAME_STYLE_COUNT];
// The set that windows opened from now on are framed with, and its index.
extern const FrameSet* current_frame_set;
extern uint16_t current_frame_style;
// Back to the start style (for tests).
void frame_style_reset();

// Opens a window (column and row 1-based, of the top-left frame corner;
// width and height include the frame) and makes it the current window; the
// cursor ends on its first interior cell. A window wider or taller than the
// screen is made as wide or as tall as the screen, one smaller than 2 x 2
// as large as its frame. Returns the window, or null when its record could
// not be allocated (then nothing was drawn and the stack is as before).
// When only its background buffer cannot be had, the window still opens,
// without animation, so that the caller's close stays paired with it; it
// then gives back nothing but the cursor.
Window* window_create(int col, int row, int width, int height, uint16_t flags, uint8_t attr,
                      uint8_t fill);
// window_create with std_window_attr and std_window_fill.
Window* window_create_std(int col, int row, int width, int height, uint16_t flags);
// Opens a window from a template, in the template's frame style; the
// current frame style is the same afterwards.
Window* window_open(const WindowTemplate& tmpl);
// Closes the current window, restores the cells it covered and the cursor of
// the moment it was opened. Does nothing when only the root window is left.
void window_close();
void window_close_all();

// Selects the frame set of windows opened from now on; returns the previous
// style number.
int set_frame_style(int style);

// The attribute byte an attribute word writes: low byte 0 is attr_current;
// on a monochrome screen colours become white; on colour an attribute
// without a background takes the current window's, unless the word carries
// ATTR_OWN_BACKGROUND.
uint8_t attr_resolve(uint16_t attr_word);

// A frame box with the current frame set, corners at (col,row) and
// (col+w,row+h), 0-based; the inside is not touched.
void frame_draw(int col, int row, int w, int h, uint16_t attr_word);
// width x height cells of `ch` from (col,row), 0-based, in the current
// window's interior attribute (7 when that is 0).
void screen_fill_rect(int col, int row, int width, int height, uint8_t ch);

// Works out the saved rectangle (with the shadow when it is drawn), allocates
// the buffer when the window owns it, and copies the cells into it. Returns
// false when the buffer could not be allocated.
bool window_save_under(Window* win);
// Puts the saved cells back; frees the buffer when the window owns it.
void window_restore_under(Window* win);

// The opening and closing animations of a window whose left/top hold its
// frame position.
void window_explode(Window* win);
void window_implode(Window* win);
// Moves a frame box from (c0,r0,w0,h0) to (c1,r1,w1,h1), 0-based boxes of
// w columns and h rows; the screen is unchanged afterwards.
void window_zoom(int c0, int r0, int w0, int h0, int c1, int r1, int w1, int h1,
                 uint16_t attr_word);

// Fills the current window's interior with its fill character.
void window_clear();
