// A small program of the screen layer: texts with toggle bytes, the glyphs of
// control bytes, the sixteen colours, and the code of each key pressed.
// Esc ends it.
#include <cstdio>

#include "platform/host.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/screen_startup.h"
#include "ui/screen/video.h"

namespace {

// Paints one screen of sample text, glyphs and colours, then shows each key's code in hex until
// Esc. The screen must be started before drawing, and host_exit ends the run. Text calls count
// columns and rows from 1, cell and fill calls from 0, so the label on text row 5 lines up with
// cells on row 4.
void put_bytes(int col, int row, int first, int last, uint8_t attr) {
  for (int b = first; b <= last; ++b) video_put_cell(col++, row, attr, static_cast<uint8_t>(b));
}

void draw_screen() {
  screen_clear();
  video_fill(' ', static_cast<uint8_t>(attr_reverse), 0, 0, 80);
  attr_current = attr_reverse;
  video_put_text(3, 1, "Corvane Mail \x01screen demo\x01", 80);

  attr_current = attr_normal;
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
  // the b of "bright" would become part of it.
  video_put_text(3, 3,
                 "Toggles: \x01"
                 "bright\x01 normal \x02swapped\x02 back",
                 80);
  video_put_text(3, 5, "Bytes 00-1F:", 80);
  put_bytes(16, 4, 0x00, 0x1F, 0x07);
  video_put_text(3, 6, "Bytes 7F FF:", 80);
  put_bytes(16, 5, 0x7F, 0x7F, 0x07);
  put_bytes(18, 5, 0xFF, 0xFF, 0x07);
  video_put_text(3, 7, "Letters: \x84\x94\x81\xE1 \x8E\x99\x9A \x82\x8A\x87\xA4", 80);

  // A double frame with a colour row inside: foreground and background.
  video_put_text(3, 9, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", 80);
  video_put_text(3, 10, "\xBA", 80);
  for (int c = 0; c < 16; ++c) video_put_cell(3 + c, 9, static_cast<uint8_t>(c), '\xDB');
  video_put_text(20, 10, "\xBA", 80);
  video_put_text(3, 11, "\xBA", 80);
  // The high four bits are the background and the low four the foreground: c = 10 gives attribute
  // 0xAF and the digit 0.
  for (int c = 0; c < 16; ++c) video_put_cell(3 + c, 10, static_cast<uint8_t>(c << 4 | 0x0F), '0' + c % 10);
  video_put_text(20, 11, "\xBA", 80);
  video_put_text(3, 12, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", 80);

  video_put_text(3, 14, "Last key: none", 80);
  video_fill(' ', static_cast<uint8_t>(attr_reverse), 0, 24, 80);
  attr_current = attr_reverse;
  video_put_text(3, 25,
                 "\x01"
                 "Esc\x01 ends the demo",
                 80);
  attr_current = attr_normal;
}

}  // namespace

int main() {
  screen_init();
  draw_screen();
  for (;;) {
    // Column 13 is where "none" starts, and four hex digits cover it exactly.
    cursor_set(13, 14);
    const KeyCode key = key_read();
    if (key == KEY_ESC) break;
    char text[32];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(key));
    video_put_text(13, 14, text, 80);
  }
  host_exit(0);
}
