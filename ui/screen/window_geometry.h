// Where a window's parts lie on the screen: its frame, its shadow and the
// rectangle its save buffer holds, each worked out in one place.
#pragma once

#include <cstddef>
#include <cstdint>

struct Window;

// A rectangle of screen cells, 0-based.
struct ScreenRect {
  int col;
  int row;
  int width;
  int height;
};

// The frame's rectangle: the window's whole width and height, one cell left
// of and above its first interior cell.
ScreenRect frame_rect(const Window* win);
// The cells filled as the shadow before the frame is drawn: the frame's size,
// one column left and one row down, so that it shows to the lower left.
ScreenRect shadow_rect(const Window* win);
// What the save buffer holds: the frame, and the shadow when it was drawn.
ScreenRect saved_rect(const Window* win);

// Bytes of a save buffer for cols x rows cells: two a cell and a little
// slack, as the buffers have always been allocated.
std::size_t saved_buffer_bytes(int cols, int rows);
