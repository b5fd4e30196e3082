// The display: the shown adapter's video memory drawn on the terminal, only
// what changed, in one write per flush; a terminal smaller than the screen
// gets a request to enlarge it instead.
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bios/host_video.h"
#include "platform/terminal/screen_render.h"
#include "platform/terminal/terminal.h"

namespace {

ScreenRender render;
bool render_set_up = false;
std::string output;
bool size_known = false;
int terminal_cols = 0;
int terminal_rows = 0;

int rows_drawn = HOST_SCREEN_ROWS;

// How colours reach this terminal: 24-bit where COLORTERM says so; the
// Linux console's way; eight colours where terminfo says fewer than 16;
// otherwise (and without an entry) the sixteen ANSI colours.
RenderColours colours_of_terminal() {
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return RenderColours::TrueColour;
  }
  const char* term = std::getenv("TERM");
  if (text_starts_with(term, "linux")) return RenderColours::LinuxConsole;
  const int colours = terminfo_for_term() ? terminfo_number("colors") : -1;
  return colours >= 0 && colours < 16 ? RenderColours::Ansi8 : RenderColours::Ansi16;
}

void set_up_render() {
  if (render_set_up) return;
  render_set_up = true;
  render.colours = colours_of_terminal();
  render.rows = rows_drawn;
  const char* term = std::getenv("TERM");
  render.console_font = text_starts_with(term, "linux");
  if (const TerminalCharset* charset = terminal_charset()) render.glyph_text = &charset->glyph_text;
  output.reserve(16384);
}

void update_size() {
  terminal_size(&terminal_cols, &terminal_rows);
  size_known = true;
}

// A terminal that does not tell its size is taken to be large enough.
bool large_enough() {
  return (terminal_cols == 0 && terminal_rows == 0) ||
         (terminal_cols >= HOST_SCREEN_COLS && terminal_rows >= rows_drawn);
}

void show_request() {
  char line[128];
  std::snprintf(line, sizeof line, "Please enlarge the terminal to %d x %d (now %d x %d). Ctrl-C ends.",
                HOST_SCREEN_COLS, rows_drawn, terminal_cols, terminal_rows);
  std::string text = "\x1b[0m\x1b[H\x1b[2J";
  // Auto-wrap is off, but a line cut to the width stays readable.
  const std::size_t fits = terminal_cols > 1 ? static_cast<std::size_t>(terminal_cols - 1) : 0;
  text.append(line, std::min(std::strlen(line), fits));
  terminal_write(text.data(), text.size());
  screen_render_invalidate(&render);
}

// Waits, showing the request, until the terminal is large enough or the
// program has been asked to stop. Keys typed meanwhile were typed at a
// screen nobody could see: they are dropped, but Ctrl-C ends the program as
// a stop request does (a program with work to save saves it first).
void wait_until_large_enough() {
  while (!large_enough() && !terminal_stop_noted()) {
    show_request();
    struct pollfd fds[2] = {{terminal_wake_fd(), POLLIN, 0}, {terminal_gone() ? -1 : terminal_fd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;  // a signal: look again
    if (fds[0].revents) terminal_drain_wake();
    if (fds[1].revents && terminal_discard_input()) terminal_note_interrupt();
    terminal_take_continue();
    if (terminal_take_resize()) update_size();
  }
}

}  // namespace

void terminal_display_invalidate() { screen_render_invalidate(&render); }

void host_set_rows_drawn(int rows) { rows_drawn = std::clamp(rows, 1, HOST_SCREEN_ROWS); }

void terminal_display_service() {
  if (terminal_take_continue()) screen_render_invalidate(&render);
  if (terminal_take_resize()) {
    update_size();
    screen_render_invalidate(&render);
  }
}

void host_flush() {
  terminal_open();
  set_up_render();
  if (!size_known) update_size();
  terminal_display_service();
  if (!large_enough()) {
    wait_until_large_enough();
    if (!large_enough()) return;  // stopping: the request stays on the screen
  }
  const uint16_t segment = host_video_shown();
  RenderFrame frame;
  frame.cells = host_video_memory(segment);
  frame.monochrome_adapter = segment == HOST_SEGMENT_MONO;
  frame.blink = host_blink();
  host_cursor_get(&frame.cursor_col, &frame.cursor_row);
  frame.cursor_visible = (host_cursor_shape() & HOST_CURSOR_HIDDEN) == 0;
  output.clear();
  screen_render_frame(&render, frame, &output);
  if (!output.empty()) terminal_write(output.data(), output.size());
}
