// The renderer: only the cells that changed, in as few bytes as is simple.
#include "platform/terminal/screen_render.h"

#include <algorithm>
#include <cstdio>

#include "platform/names/cp437.h"

namespace {

// The CGA palette, by PC colour number.
constexpr std::array<uint32_t, 16> kCgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// How one cell looks, whichever adapter's rules made it.
struct Style {
  uint8_t fg = 7;  // PC colour numbers (colour adapter)
  uint8_t bg = 0;
  bool blink = false;
  bool bold = false;  // monochrome adapter
  bool underline = false;
  bool reverse = false;
  bool invisible = false;
};

Style style_of(uint8_t attr, bool monochrome_adapter, bool blink_enabled) {
  Style style;
  style.blink = blink_enabled && (attr & 0x80);
  if (!monochrome_adapter) {
    style.fg = attr & 0x0F;
    style.bg = static_cast<uint8_t>(((attr >> 4) & 0x07) | (!blink_enabled && (attr & 0x80) ? 0x08 : 0));
    return style;
  }
  // The monochrome adapter knows normal, bright, underlined and reverse
  // text; black on black shows nothing. Other colours count as normal.
  if ((attr & 0x77) == 0x00) {
    style.invisible = true;
    style.blink = false;
    return style;
  }
  style.bold = attr & 0x08;
  if ((attr & 0x77) == 0x70) {
    style.reverse = true;
  } else if ((attr & 0x07) == 0x01) {
    style.underline = true;
  }
  return style;
}

// PC colours have blue in bit 0 and red in bit 2; ANSI the other way round.
int ansi_index(uint8_t colour) { return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2); }

void append_number(std::string* out, int value) {
  char buf[12];
  const int n = std::snprintf(buf, sizeof buf, "%d", value);
  out->append(buf, static_cast<std::size_t>(n));
}

void append_colour(std::string* out, uint8_t colour, bool background, RenderColours colours) {
  if (colours == RenderColours::TrueColour) {
    const uint32_t rgb = kCgaPalette[colour & 0x0F];
    out->append(background ? "48;2;" : "38;2;");
    append_number(out, static_cast<int>(rgb >> 16));
    out->push_back(';');
    append_number(out, static_cast<int>((rgb >> 8) & 0xFF));
    out->push_back(';');
    append_number(out, static_cast<int>(rgb & 0xFF));
    return;
  }
  const int base = background ? ((colour & 8) ? 100 : 40) : ((colour & 8) ? 90 : 30);
  append_number(out, base + ansi_index(colour));
}

// The parameters that turn `from` into `to`; all of them when `from` is null
// (the terminal's defaults after SGR 0).
std::string sgr_params(const Style* from, const Style& to, bool monochrome_adapter, RenderColours colours) {
  std::string params;
  auto add = [&params](const char* p) {
    if (!params.empty()) params.push_back(';');
    params.append(p);
  };
  const Style defaults{};
  const Style& base = from ? *from : defaults;
  if (!from) add("0");
  auto flag = [&](bool was, bool now, const char* on, const char* off) {
    if (from ? was != now : now) add(now ? on : off);
  };
  if (monochrome_adapter) {
    flag(base.bold, to.bold, "1", "22");
    flag(base.underline, to.underline, "4", "24");
    flag(base.reverse, to.reverse, "7", "27");
    flag(base.blink, to.blink, "5", "25");
    return params;
  }
  if (colours == RenderColours::Ansi8 || colours == RenderColours::LinuxConsole) {
    // Brightness as bold, and on the console a bright background as blink;
    // the colours themselves are the eight.
    const bool linux = colours == RenderColours::LinuxConsole;
    flag(base.fg & 8, to.fg & 8, "1", "22");
    flag(base.blink || (linux && (base.bg & 8)), to.blink || (linux && (to.bg & 8)), "5", "25");
    if (!from || (base.fg & 7) != (to.fg & 7)) {
      if (!params.empty()) params.push_back(';');
      append_number(&params, 30 + ansi_index(to.fg & 7));
    }
    if (!from || (base.bg & 7) != (to.bg & 7)) {
      if (!params.empty()) params.push_back(';');
      append_number(&params, 40 + ansi_index(to.bg & 7));
    }
    return params;
  }
  flag(base.blink, to.blink, "5", "25");
  if (!from || base.fg != to.fg) {
    if (!params.empty()) params.push_back(';');
    append_colour(&params, to.fg, false, colours);
  }
  if (!from || base.bg != to.bg) {
    if (!params.empty()) params.push_back(';');
    append_colour(&params, to.bg, true, colours);
  }
  return params;
}

void move_to(ScreenRender* r, int row, int col, std::string* out) {
  if (r->at_row == row && r->at_col == col) return;
  if (r->at_row == row && r->at_col >= 0 && r->at_col < col && col < HOST_SCREEN_COLS &&
      r->at_col != HOST_SCREEN_COLS) {
    const int n = col - r->at_col;
    out->append("\x1b[");
    if (n > 1) append_number(out, n);
    out->push_back('C');
  } else if (r->at_row == row - 1 && r->at_row >= 0 && col == 0) {
    out->append("\r\n");  // raw mode: a bare line feed, never on the last row
  } else {
    out->append("\x1b[");
    if (row > 0 || col > 0) append_number(out, row + 1);
    if (col > 0) {
      out->push_back(';');
      append_number(out, col + 1);
    }
    out->push_back('H');
  }
  r->at_row = row;
  r->at_col = col;
}

void set_style(ScreenRender* r, uint8_t attr, const RenderFrame& frame, std::string* out) {
  if (r->style_known && r->style_attr == attr) return;
  const Style to = style_of(attr, frame.monochrome_adapter, frame.blink);
  std::string params;
  if (r->style_known) {
    const Style from = style_of(r->style_attr, frame.monochrome_adapter, frame.blink);
    params = sgr_params(&from, to, frame.monochrome_adapter, r->colours);
  } else {
    params = sgr_params(nullptr, to, frame.monochrome_adapter, r->colours);
  }
  if (!params.empty()) {
    out->append("\x1b[");
    out->append(params);
    out->push_back('m');
  }
  r->style_known = true;
  r->style_attr = attr;
}

void put_glyph(const ScreenRender& r, uint8_t ch, uint8_t attr, const RenderFrame& frame, std::string* out) {
  if (frame.monochrome_adapter && style_of(attr, true, frame.blink).invisible) ch = ' ';
  if (r.glyph_text) {
    out->append((*r.glyph_text)[ch]);
    return;
  }
  char utf8[4];
  const std::size_t n = utf8_encode(r.console_font ? cp437_console_glyph(ch) : cp437_glyph(ch), utf8);
  out->append(utf8, n);
}

}  // namespace

void screen_render_invalidate(ScreenRender* render) { render->sent_valid = false; }

std::string screen_render_sgr(uint8_t attr, bool monochrome_adapter, bool blink, RenderColours colours) {
  return sgr_params(nullptr, style_of(attr, monochrome_adapter, blink), monochrome_adapter, colours);
}

void screen_render_frame(ScreenRender* render, const RenderFrame& frame, std::string* out) {
  const bool full = !render->sent_valid || render->sent_monochrome != frame.monochrome_adapter ||
                    render->sent_blink != frame.blink;
  if (full) {
    // Clear in the terminal's defaults, so that beyond 80 x 25 all is blank.
    out->append("\x1b[0m\x1b[H\x1b[2J");
    render->style_known = false;
    render->at_row = 0;
    render->at_col = 0;
  }
  const int rows = std::clamp(render->rows, 1, HOST_SCREEN_ROWS);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < HOST_SCREEN_COLS; ++col) {
      const std::size_t at = static_cast<std::size_t>(row * HOST_SCREEN_COLS + col) * 2;
      const uint8_t ch = frame.cells[at];
      const uint8_t attr = frame.cells[at + 1];
      if (!full && render->sent[at] == ch && render->sent[at + 1] == attr) continue;
      move_to(render, row, col, out);
      set_style(render, attr, frame, out);
      put_glyph(*render, ch, attr, frame, out);
      render->sent[at] = ch;
      render->sent[at + 1] = attr;
      // With auto-wrap off the cursor stays on the last column (or goes one
      // beyond it on a wider terminal): behind the row, column unknown.
      render->at_col = col + 1;
    }
  }
  render->sent_valid = true;
  render->sent_monochrome = frame.monochrome_adapter;
  render->sent_blink = frame.blink;

  const bool visible = frame.cursor_visible && frame.cursor_col >= 0 && frame.cursor_col < HOST_SCREEN_COLS &&
                       frame.cursor_row >= 0 && frame.cursor_row < rows;
  if (visible) {
    move_to(render, frame.cursor_row, frame.cursor_col, out);
    if (render->cursor_state != 1) out->append("\x1b[?25h");
    render->cursor_state = 1;
  } else if (render->cursor_state != 0) {
    out->append("\x1b[?25l");
    render->cursor_state = 0;
  }
}
