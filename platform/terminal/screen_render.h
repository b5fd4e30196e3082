// Video memory to terminal bytes.
//
// The renderer keeps the frame it sent last and turns the next one into the
// bytes that bring the terminal from one to the other: cursor moves, SGR
// attributes and UTF-8 glyphs for the cells that changed, then the cursor.
// Every byte of video memory is drawn as its code page 437 glyph, so no byte
// reaches the terminal as a control character. Pure: it writes into a
// string; the terminal face sends that string in one write.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/bios/host_video.h"

constexpr std::size_t RENDER_CELL_BYTES = HOST_SCREEN_COLS * HOST_SCREEN_ROWS * 2;

// How the 16 PC colours reach the terminal.
enum class RenderColours : uint8_t {
  Ansi16,      // the 16 ANSI colours (SGR 30-37, 90-97, 40-47, 100-107)
  TrueColour,  // the CGA palette exactly, as 24-bit colour
  // Eight colours (terminfo says 8): bright foregrounds as bold (SGR 1, 22)
  // with the eight; bright backgrounds shown as their dark colour.
  Ansi8,
  // The Linux console: eight colours, bright foregrounds as bold, bright
  // backgrounds as blink (SGR 5), which the console shows as a bright
  // background. (SGR 90-97 would turn bold on for good there.)
  LinuxConsole,
};

// One frame to show.
struct RenderFrame {
  const uint8_t* cells = nullptr;   // character and attribute of 80 x 25 cells, row by row
  bool monochrome_adapter = false;  // drawn by the monochrome adapter's rules
  bool blink = true;                // attribute bit 7 blinks; otherwise a bright background
  int cursor_col = 0;               // 0-based
  int cursor_row = 0;
  bool cursor_visible = true;
};

struct ScreenRender {
  RenderColours colours = RenderColours::Ansi16;
  // The rows drawn (from the top): 24 for a program that leaves row 25
  // empty, so that it runs on a 24-row terminal.
  int rows = HOST_SCREEN_ROWS;
  // The Linux console's fonts: the symbols they lack drawn as close
  // substitutes (cp437_console_glyph).
  bool console_font = false;
  // Where the terminal's character set is not UTF-8: the bytes that show
  // each code page 437 byte there (the face builds them). Null: UTF-8.
  const std::array<std::string, 256>* glyph_text = nullptr;
  // The frame on the terminal, and the rules it was drawn by.
  std::array<uint8_t, RENDER_CELL_BYTES> sent{};
  bool sent_valid = false;  // false: the next frame redraws the whole screen
  bool sent_monochrome = false;
  bool sent_blink = true;
  // What the terminal is known to be in after the last output.
  bool style_known = false;
  uint8_t style_attr = 0;  // the attribute byte the current SGR state draws
  int at_row = -1;         // -1: unknown
  int at_col = -1;         // -1: unknown; HOST_SCREEN_COLS: behind the row's last cell
  int cursor_state = -1;   // -1 unknown, 0 hidden, 1 shown
};

// Makes the next frame a full redraw (after a resize, or after anything else
// wrote to the terminal).
void screen_render_invalidate(ScreenRender* render);

// Appends to `out` the bytes that show `frame`; nothing when nothing changed.
void screen_render_frame(ScreenRender* render, const RenderFrame& frame, std::string* out);

// The SGR parameters (without ESC [ and m) that draw a cell with `attr`,
// starting from the terminal's defaults. For tests and for the renderer.
std::string screen_render_sgr(uint8_t attr, bool monochrome_adapter, bool blink, RenderColours colours);
