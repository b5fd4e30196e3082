// The colours of a program's window templates for the display in use. A
// program writes its templates with their monochrome colours and lists the
// ones a colour screen changes; only the frame attribute (the low byte of
// the flags word) and the text attribute change, the window flags stay.
#pragma once

#include <cstdint>
#include <span>

#include "ui/screen/window.h"

struct WindowColours {
  WindowTemplate* window;
  uint8_t mono_frame;
  uint8_t mono_text;
  uint8_t colour_frame;
  uint8_t colour_text;
};

// Gives every listed template the colours of the display that `monochrome`
// names. Both kinds are set, so a start-up on a monochrome display after
// one on a colour display (a second run in one process) gets its own.
void window_colours_apply(std::span<const WindowColours> table);
