// The one way both programs patch their window templates for a colour screen.
#include "ui/screen/window_colours.h"

#include "ui/screen/video.h"

void window_colours_apply(std::span<const WindowColours> table) {
  for (const WindowColours& c : table) {
    const uint8_t frame = monochrome ? c.mono_frame : c.colour_frame;
    c.window->flags = static_cast<uint16_t>((c.window->flags & 0xFF00) | frame);
    c.window->attr = monochrome ? c.mono_text : c.colour_text;
  }
}
