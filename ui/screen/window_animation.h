// The opening and closing animations of a window, and the zoom box.
#pragma once

#include <cstdint>

struct Window;

// The opening and closing animations of a window whose frame is at
// frame_rect(win).
void window_explode(const Window* win);
void window_implode(const Window* win);
// Moves a frame box from (c0,r0,w0,h0) to (c1,r1,w1,h1), 0-based boxes of
// w columns and h rows; the screen is unchanged afterwards.
void window_zoom(int c0, int r0, int w0, int h0, int c1, int r1, int w1, int h1,
                 uint16_t attr_word);
