// The renderer: glyphs, colours, the monochrome rules, and sending only what
// changed. A small terminal model replays the output so that the tests check
// what a terminal would show, not how the bytes happen to be arranged.
#include "platform/terminal/screen_render.h"

#include "platform/names/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// ---- A minimal terminal with auto-wrap off and the sequences a renderer may
// send; 80 columns, or wider (then the cursor can stand beyond column 80).
struct TermCell {
  uint32_t glyph = ' ';
  std::string sgr;  // the SGR state it was written with, as "fg/bg/flags"
};

struct Term {
  explicit Term(int columns = HOST_SCREEN_COLS) : width(columns) {}
  int width;
  std::array<TermCell, HOST_SCREEN_COLS * HOST_SCREEN_ROWS> cells{};
  int row = 0, col = 0;
  bool cursor_shown = true;
  int fg = -1, bg = -1;  // -1 default
  bool bold = false, underline = false, reverse = false, blink = false;
  std::string rgb_fg, rgb_bg;
  std::vector<std::string> errors;

  std::string sgr_state() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d%s/%d%s/%c%c%c%c", fg, rgb_fg.c_str(), bg, rgb_bg.c_str(), bold ? 'b' : '-',
                  underline ? 'u' : '-', reverse ? 'r' : '-', blink ? 'k' : '-');
    return buf;
  }

  void sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const int v = p[i];
      if (v == 0) {
        fg = bg = -1;
        bold = underline = reverse = blink = false;
        rgb_fg.clear();
        rgb_bg.clear();
      } else if (v == 1) bold = true;
      else if (v == 22) bold = false;
      else if (v == 4) underline = true;
      else if (v == 24) underline = false;
      else if (v == 7) reverse = true;
      else if (v == 27) reverse = false;
      else if (v == 5) blink = true;
      else if (v == 25) blink = false;
      else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
        fg = v;
        rgb_fg.clear();
      } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
        bg = v;
        rgb_bg.clear();
      } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", p[i + 2], p[i + 3], p[i + 4]);
        if (v == 38) {
          fg = 38;
          rgb_fg = buf;
        } else {
          bg = 48;
          rgb_bg = buf;
        }
        i += 4;
      } else errors.push_back("unknown SGR " + std::to_string(v));
    }
  }

  void feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const uint8_t b = static_cast<uint8_t>(bytes[i]);
      if (b == 0x1B) {
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
          errors.push_back("bare ESC");
          return;
        }
        std::size_t k = i + 2;
        bool priv = false;
        if (k < bytes.size() && bytes[k] == '?') {
          priv = true;
          ++k;
        }
        std::vector<int> p;
        int v = 0;
        bool have = false;
        while (k < bytes.size() && ((bytes[k] >= '0' && bytes[k] <= '9') || bytes[k] == ';')) {
          if (bytes[k] == ';') {
            p.push_back(have ? v : 0);
            v = 0;
            have = false;
          } else {
            v = v * 10 + (bytes[k] - '0');
            have = true;
          }
          ++k;
        }
        if (have || !p.empty()) p.push_back(have ? v : 0);
        if (k >= bytes.size()) {
          errors.push_back("cut sequence");
          return;
        }
        const char f = bytes[k];
        auto arg = [&](std::size_t n, int def) { return n < p.size() && p[n] ? p[n] : def; };
        if (priv && f == 'h' && arg(0, 0) == 25) cursor_shown = true;
        else if (priv && f == 'l' && arg(0, 0) == 25) cursor_shown = false;
        else if (f == 'H') {
          row = arg(0, 1) - 1;
          col = arg(1, 1) - 1;
        } else if (f == 'C') col = std::min(width - 1, col + arg(0, 1));
        else if (f == 'J' && arg(0, 0) == 2) {
          for (TermCell& c : cells) c = TermCell{' ', sgr_state()};
        } else if (f == 'm') sgr(p.empty() ? std::vector<int>{0} : p);
        else errors.push_back(std::string("unknown final ") + f);
        i = k + 1;
        continue;
      }
      if (b == '\r') {
        col = 0;
        ++i;
        continue;
      }
      if (b == '\n') {
        if (row == HOST_SCREEN_ROWS - 1) errors.push_back("line feed on the last row scrolls");
        else ++row;
        ++i;
        continue;
      }
      if (b < 0x20 || b == 0x7F) {
        errors.push_back("control byte " + std::to_string(b));
        ++i;
        continue;
      }
      // One UTF-8 glyph.
      uint32_t cp = b;
      std::size_t len = 1;
      if (b >= 0xF0) {
        cp = b & 0x07;
        len = 4;
      } else if (b >= 0xE0) {
        cp = b & 0x0F;
        len = 3;
      } else if (b >= 0xC0) {
        cp = b & 0x1F;
        len = 2;
      }
      for (std::size_t k = 1; k < len && i + k < bytes.size(); ++k) cp = cp << 6 | (bytes[i + k] & 0x3F);
      if (cp >= 0x80 && cp < 0xA0) errors.push_back("C1 control");
      if (row < 0 || row >= HOST_SCREEN_ROWS || col < 0 || col >= HOST_SCREEN_COLS) {
        errors.push_back("glyph outside the screen");
      } else {
        cells[row * HOST_SCREEN_COLS + col] = TermCell{cp, sgr_state()};
      }
      if (col < width - 1) ++col;  // auto-wrap off: stays on the last column
      i += len;
    }
  }
};

// ---- Independent expectations.
// Code page 437 glyphs of a few bytes of every kind.
struct GlyphCase {
  uint8_t byte;
  uint32_t glyph;
};
const GlyphCase kGlyphs[] = {
    {0x00, 0x0020}, {0x01, 0x263A}, {0x02, 0x263B}, {0x07, 0x2022}, {0x08, 0x25D8}, {0x0A, 0x25D9},
    {0x0D, 0x266A}, {0x1A, 0x2192}, {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041},
    {0x7E, 0x007E}, {0x7F, 0x2302}, {0x80, 0x00C7}, {0x84, 0x00E4}, {0x9B, 0x00A2}, {0x9E, 0x20A7},
    {0xB0, 0x2591}, {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xDB, 0x2588},
    {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
};

// PC colour number -> ANSI SGR foreground code (red and blue swapped).
constexpr int kAnsiFg[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

struct Screen {
  std::array<uint8_t, RENDER_CELL_BYTES> cells{};
  Screen(uint8_t ch = ' ', uint8_t attr = 0x07) {
    for (std::size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ch;
      cells[i + 1] = attr;
    }
  }
  void put(int col, int row, uint8_t ch, uint8_t attr) {
    cells[(row * HOST_SCREEN_COLS + col) * 2] = ch;
    cells[(row * HOST_SCREEN_COLS + col) * 2 + 1] = attr;
  }
  RenderFrame frame(int ccol = 0, int crow = 0, bool visible = true) const {
    RenderFrame f;
    f.cells = cells.data();
    f.cursor_col = ccol;
    f.cursor_row = crow;
    f.cursor_visible = visible;
    return f;
  }
};

std::string render(ScreenRender* r, const RenderFrame& f) {
  std::string out;
  screen_render_frame(r, f, &out);
  return out;
}

TEST(ScreenRender, EveryByteIsDrawnAsItsGlyph) {
  Screen screen;
  for (int b = 0; b < 256; ++b) screen.put(b % HOST_SCREEN_COLS, b / HOST_SCREEN_COLS, static_cast<uint8_t>(b), 0x07);
  ScreenRender r;
  Term term;
  term.feed(render(&r, screen.frame()));
  EXPECT_TRUE(term.errors.empty()) << term.errors.front();
  for (const GlyphCase& g : kGlyphs) {
    EXPECT_EQ(term.cells[g.byte].glyph, g.glyph) << "byte " << int(g.byte);
  }
  // Every byte has a glyph of its own apart from the three blanks.
  for (int b = 0; b < 256; ++b) {
    for (int c = b + 1; c < 256; ++c) {
      const bool blank = (b == 0x00 || b == 0x20) && (c == 0x20 || c == 0xFF);
      if (!blank && !(b == 0x00 && c == 0xFF)) {
        EXPECT_NE(term.cells[b].glyph, term.cells[c].glyph) << b << " and " << c;
      }
    }
  }
}

TEST(ScreenRender, ColourAttributesAsAnsiColours) {
  struct Case {
    uint8_t attr;
    bool blink;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, true, "0;37;40"},    // light grey on black
      {0x0F, true, "0;97;40"},    // bright white
      {0x1E, true, "0;93;44"},    // yellow on blue: blue is ANSI 4, brown/yellow ANSI 3
      {0x4F, true, "0;97;41"},    // white on red
      {0x30, true, "0;30;46"},    // black on cyan
      {0x70, true, "0;30;47"},    // reverse
      {0x9F, true, "0;5;97;44"},  // blinking
      {0x9F, false, "0;97;104"},  // bright background when blink is off
      {0xC1, false, "0;34;101"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_render_sgr(c.attr, false, c.blink, RenderColours::Ansi16), c.sgr) << std::hex << int(c.attr);
  }
  for (int colour = 0; colour < 16; ++colour) {
    const std::string sgr = screen_render_sgr(static_cast<uint8_t>(colour), false, true, RenderColours::Ansi16);
    EXPECT_EQ(sgr, "0;" + std::to_string(kAnsiFg[colour]) + ";40") << colour;
  }
}

TEST(ScreenRender, TrueColourUsesTheCgaPalette) {
  struct Case {
    uint8_t attr;
    bool blink;
    const char* sgr;
  };
  const Case cases[] = {
      {0x06, true, "0;38;2;170;85;0;48;2;0;0;0"},  // brown, not dark yellow
      {0x1E, true, "0;38;2;255;255;85;48;2;0;0;170"}, {0x78, true, "0;38;2;85;85;85;48;2;170;170;170"},
      {0xF0, false, "0;38;2;0;0;0;48;2;255;255;255"}, {0xF0, true, "0;5;38;2;0;0;0;48;2;170;170;170"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_render_sgr(c.attr, false, c.blink, RenderColours::TrueColour), c.sgr) << std::hex << int(c.attr);
  }
}

// What the colour writer sends for each kind of terminal: TERM=linux, an
// 8-colour xterm, xterm-256color (the 16 ANSI colours) and truecolor.
TEST(ScreenRender, ColourWriterByTerminal) {
  struct Case {
    uint8_t attr;
    bool blink;
    const char* linux_console;
    const char* eight;
    const char* sixteen;
    const char* truecolour;
  };
  const Case cases[] = {
      {0x07, true, "0;37;40", "0;37;40", "0;37;40", "0;38;2;170;170;170;48;2;0;0;0"},
      {0x0F, true, "0;1;37;40", "0;1;37;40", "0;97;40", "0;38;2;255;255;255;48;2;0;0;0"},
      {0x1E, true, "0;1;33;44", "0;1;33;44", "0;93;44", "0;38;2;255;255;85;48;2;0;0;170"},
      {0x08, true, "0;1;30;40", "0;1;30;40", "0;90;40", "0;38;2;85;85;85;48;2;0;0;0"},
      {0x9F, true, "0;1;5;37;44", "0;1;5;37;44", "0;5;97;44", "0;5;38;2;255;255;255;48;2;0;0;170"},
      // Blink off: bit 7 is a bright background, on the console as SGR 5.
      {0x9F, false, "0;1;5;37;44", "0;1;37;44", "0;97;104", "0;38;2;255;255;255;48;2;85;85;255"},
      {0xF0, false, "0;5;30;47", "0;30;47", "0;30;107", "0;38;2;0;0;0;48;2;255;255;255"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_render_sgr(c.attr, false, c.blink, RenderColours::LinuxConsole), c.linux_console)
        << std::hex << int(c.attr);
    EXPECT_EQ(screen_render_sgr(c.attr, false, c.blink, RenderColours::Ansi8), c.eight) << std::hex << int(c.attr);
    EXPECT_EQ(screen_render_sgr(c.attr, false, c.blink, RenderColours::Ansi16), c.sixteen) << std::hex << int(c.attr);
    EXPECT_EQ(screen_render_sgr(c.attr, false, c.blink, RenderColours::TrueColour), c.truecolour)
        << std::hex << int(c.attr);
  }
}

// On the console a bright cell followed by a grey one must turn bold off
// again: frame after frame of random cells, replayed, every cell shows its
// eight colours with bold for bright and blink (a bright background there)
// for bit 7.
TEST(ScreenRender, LinuxConsoleChangesReplayWithBoldAndBlinkRight) {
  std::mt19937 random(4321);
  std::uniform_int_distribution<int> any(0, 255);
  Screen screen;
  ScreenRender r;
  r.colours = RenderColours::LinuxConsole;
  Term term;
  for (int frame = 0; frame < 100; ++frame) {
    const int changes = frame % 10 == 0 ? 2000 : any(random) % 40;
    for (int k = 0; k < changes; ++k) {
      const int cell = any(random) * 8 % 2000 + any(random) % 8;
      screen.put(cell % HOST_SCREEN_COLS, cell / HOST_SCREEN_COLS, static_cast<uint8_t>(any(random)),
                 static_cast<uint8_t>(any(random)));
    }
    RenderFrame f = screen.frame(0, 0);
    f.blink = false;
    term.feed(render(&r, f));
    ASSERT_TRUE(term.errors.empty()) << term.errors.front() << " in frame " << frame;
    for (int i = 0; i < HOST_SCREEN_COLS * HOST_SCREEN_ROWS; ++i) {
      const uint8_t attr = screen.cells[i * 2 + 1];
      const std::string want = std::to_string(kAnsiFg[attr & 0x07]) + "/" +
                               std::to_string(kAnsiFg[(attr >> 4) & 0x07] + 10) + "/" + ((attr & 0x08) ? "b" : "-") +
                               "--" + ((attr & 0x80) ? "k" : "-");
      ASSERT_EQ(term.cells[i].sgr, want) << "cell " << i << " frame " << frame;
    }
  }
}

// A program that leaves row 25 empty is drawn on 24 rows: nothing is sent
// for row 25, and a cursor there is hidden.
TEST(ScreenRender, TwentyFourRowsLeaveTheLastRowAlone) {
  Screen screen;
  for (int col = 0; col < HOST_SCREEN_COLS; ++col) screen.put(col, 24, 'Z', 0x07);
  ScreenRender r;
  r.rows = 24;
  Term term;
  term.feed(render(&r, screen.frame(5, 24)));
  ASSERT_TRUE(term.errors.empty()) << term.errors.front();
  for (int col = 0; col < HOST_SCREEN_COLS; ++col)
    EXPECT_EQ(term.cells[24 * HOST_SCREEN_COLS + col].glyph, uint32_t{' '});
  EXPECT_FALSE(term.cursor_shown);
  screen.put(0, 23, 'Y', 0x07);
  term.feed(render(&r, screen.frame(0, 23)));
  EXPECT_EQ(term.cells[23 * HOST_SCREEN_COLS].glyph, uint32_t{'Y'});
  EXPECT_TRUE(term.cursor_shown);
}

// With the Linux console's fonts the symbols they lack come as close
// characters; everything else is the code page 437 glyph as before.
TEST(ScreenRender, ConsoleFontSubstitutes) {
  const GlyphCase cases[] = {
      {0x10, '>'},    {0x11, '<'},    {0x1E, '^'},    {0x1F, 'v'},    {0x01, 'o'},
      {0x03, '*'},    {0x7F, '^'},    {0x18, 0x2191}, {0x14, 0x00B6}, {0x00, ' '},
      {0xC9, 0x2554}, {0xB0, 0x2591}, {0x84, 0x00E4}, {0x41, 'A'},    {0xFF, 0x00A0},
  };
  Screen screen;
  for (std::size_t i = 0; i < std::size(cases); ++i) screen.put(static_cast<int>(i), 0, cases[i].byte, 0x07);
  ScreenRender r;
  r.console_font = true;
  Term term;
  term.feed(render(&r, screen.frame()));
  ASSERT_TRUE(term.errors.empty()) << term.errors.front();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(term.cells[i].glyph, cases[i].glyph) << std::hex << int(cases[i].byte);
  }
}

TEST(ScreenRender, MonochromeAdapterRules) {
  struct Case {
    uint8_t attr;
    bool blink;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, true, "0"},                           // normal
      {0x0F, true, "0;1"},                         // bright
      {0x70, true, "0;7"},                         // reverse
      {0x01, true, "0;4"},                         // underline
      {0x09, true, "0;1;4"},                       // bright underline
      {0x87, true, "0;5"},                         // blinking
      {0x87, false, "0"},    {0x1F, true, "0;1"},  // a colour attribute: bright normal text
      {0x00, true, "0"},                           // invisible
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_render_sgr(c.attr, true, c.blink, RenderColours::Ansi16), c.sgr) << std::hex << int(c.attr);
  }
  // Black on black shows nothing, whatever the character.
  Screen screen;
  screen.put(0, 0, 'X', 0x00);
  screen.put(1, 0, 'Y', 0x08);
  screen.put(2, 0, 'Z', 0x70);
  ScreenRender r;
  RenderFrame f = screen.frame();
  f.monochrome_adapter = true;
  Term term;
  term.feed(render(&r, f));
  EXPECT_EQ(term.cells[0].glyph, uint32_t(' '));
  EXPECT_EQ(term.cells[1].glyph, uint32_t(' '));
  EXPECT_EQ(term.cells[2].glyph, uint32_t('Z'));
  EXPECT_TRUE(term.cells[2].sgr.find('r') != std::string::npos) << term.cells[2].sgr;
}

TEST(ScreenRender, OneChangedCellSendsOnlyThatCell) {
  Screen screen;
  ScreenRender r;
  render(&r, screen.frame(11, 2));
  EXPECT_EQ(render(&r, screen.frame(11, 2)), "") << "nothing changed, nothing sent";
  screen.put(10, 2, 0x01, 0x07);
  // Move, glyph; the cursor is already right behind it.
  EXPECT_EQ(render(&r, screen.frame(11, 2)), "\x1b[3;11H\xe2\x98\xba");
  // A new attribute sends only the SGR parameter that differs.
  screen.put(10, 2, 'A', 0x0F);
  EXPECT_EQ(render(&r, screen.frame(11, 2)), "\x1b[3;11H\x1b[97mA");
  // Moving the cursor alone sends only the move.
  EXPECT_EQ(render(&r, screen.frame(0, 0)), "\x1b[H");
}

TEST(ScreenRender, FullRedrawAfterInvalidateOrRuleChange) {
  Screen screen('.', 0x1E);
  screen.put(5, 5, 'x', 0x9F);
  ScreenRender r;
  Term term;
  term.feed(render(&r, screen.frame()));
  screen_render_invalidate(&r);
  term = Term{};
  const std::string full = render(&r, screen.frame(3, 4));
  EXPECT_EQ(full.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  term.feed(full);
  EXPECT_TRUE(term.errors.empty()) << term.errors.front();
  for (int i = 0; i < HOST_SCREEN_COLS * HOST_SCREEN_ROWS; ++i) {
    ASSERT_EQ(term.cells[i].glyph, i == 5 * HOST_SCREEN_COLS + 5 ? uint32_t('x') : uint32_t('.')) << i;
  }
  EXPECT_EQ(term.row, 4);
  EXPECT_EQ(term.col, 3);
  // Turning blink off redraws: the blinking cell now has a bright background.
  RenderFrame f = screen.frame(3, 4);
  f.blink = false;
  term.feed(render(&r, f));
  EXPECT_EQ(term.cells[5 * HOST_SCREEN_COLS + 5].sgr, "97/104/----");
  EXPECT_EQ(term.cells[0].sgr, "93/44/----");
}

TEST(ScreenRender, CursorVisibility) {
  Screen screen;
  ScreenRender r;
  Term term;
  term.feed(render(&r, screen.frame(0, 0, false)));
  EXPECT_FALSE(term.cursor_shown);
  EXPECT_EQ(render(&r, screen.frame(0, 0, false)), "");
  term.feed(render(&r, screen.frame(7, 24, true)));
  EXPECT_TRUE(term.cursor_shown);
  EXPECT_EQ(term.row, 24);
  EXPECT_EQ(term.col, 7);
  // Behind the last cell of a row on a wider terminal the cursor is one
  // column further than on an 80-column one; the renderer must not guess.
  Term wide(100);
  ScreenRender w;
  wide.feed(render(&w, screen.frame(0, 0)));
  screen.put(79, 24, '#', 0x07);
  wide.feed(render(&w, screen.frame(79, 24)));
  EXPECT_EQ(wide.col, 79);
  EXPECT_EQ(wide.row, 24);
  // A cursor below the screen is not shown.
  term.feed(render(&r, screen.frame(0, 25, true)));
  EXPECT_FALSE(term.cursor_shown);
}

TEST(ScreenRender, ChangesReplayToTheSameScreen) {
  // Random changes of every size, frame after frame: the terminal always
  // ends up showing exactly the video memory, in the right colours.
  for (const int width : {HOST_SCREEN_COLS, 132}) {
    SCOPED_TRACE(width);
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> any(0, 255);
    Screen screen;
    ScreenRender r;
    Term term(width);
    for (int frame = 0; frame < 300; ++frame) {
      const int changes = frame % 10 == 0 ? 2000 : any(random) % 40;
      for (int k = 0; k < changes; ++k) {
        const int cell = any(random) * 8 % 2000 + any(random) % 8;
        const int col = cell % HOST_SCREEN_COLS, row = cell / HOST_SCREEN_COLS;
        // Runs along a row, too.
        const int run = any(random) % 6 + 1;
        for (int c = col; c < HOST_SCREEN_COLS && c < col + run; ++c) {
          screen.put(c, row, static_cast<uint8_t>(any(random)), static_cast<uint8_t>(any(random) & 0x7F));
        }
      }
      const int ccol = any(random) % HOST_SCREEN_COLS, crow = any(random) % HOST_SCREEN_ROWS;
      term.feed(render(&r, screen.frame(ccol, crow)));
      ASSERT_TRUE(term.errors.empty()) << term.errors.front() << " in frame " << frame;
      ASSERT_EQ(term.row, crow);
      ASSERT_EQ(term.col, ccol);
      for (int i = 0; i < HOST_SCREEN_COLS * HOST_SCREEN_ROWS; ++i) {
        const uint8_t ch = screen.cells[i * 2], attr = screen.cells[i * 2 + 1];
        const std::string want = std::to_string(kAnsiFg[attr & 0x0F]) + "/" +
                                 std::to_string(kAnsiFg[(attr >> 4) & 0x07] + 10) + "/----";
        ASSERT_EQ(term.cells[i].sgr, want) << "cell " << i << " frame " << frame;
        // The glyph table itself is checked above; here it only has to be the cell's.
        ASSERT_EQ(term.cells[i].glyph, cp437_glyph(ch)) << "cell " << i << " frame " << frame;
      }
    }
  }
}

}  // namespace
