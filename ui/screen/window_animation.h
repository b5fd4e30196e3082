// The opening and closing animations of a window, and the zoom box.
#pragma once

#include <cstdint>

struct Window;

// Whether windows open and close with their animations. screen_init sets it
// from CORVANE_ANIMATION: "off", "0" or "no", in any case, turn them off
// (the screen after each open or close is the same either way); unset or
// anything else leaves them on.
extern bool window_animations;
bool window_animations_wanted(const char* setting);
// Puts window_animations back to its start value (on).
void window_animations_reset();

// The opening and closing animations of a window whose frame is at
// frame_rect(win).
void window_explode(const Window* win);
void window_implode(const Window* win);
// Moves a frame box from (c0,r0,w0,h0) to (c1,r1,w1,h1), 0-based boxes of
// w columns and h rows; the screen is unchanged afterwards.
void window_zoom(int c0, int r0, int w0, int h0, int c1, int r1, int w1, int h1, uint16_t attr_word);
