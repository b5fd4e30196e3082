// What the terminal can show: its colour count from its terminfo entry, and
// from that the equipment word and video mode the BIOS reports.
#include <cstdlib>
#include <cstring>

#include "platform/bios/host_video.h"
#include "platform/terminal/terminal.h"

namespace {

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// Without a terminfo entry: the names of terminals known to show colour.
bool colour_by_name(const char* term) {
  static const char* const kColourFamilies[] = {"xterm",  "tmux", "screen",    "rxvt",    "linux", "konsole",
                                                "gnome",  "vte",  "alacritty", "kitty",   "foot",  "putty",
                                                "cygwin", "ansi", "st-",       "wezterm", "iterm", "contour"};
  if (contains(term, "color") || contains(term, "colour")) return true;
  for (const char* family : kColourFamilies) {
    if (text_starts_with(term, family)) return true;
  }
  return false;
}

bool monochrome_display() {
  static const bool mono = [] {
    const char* term = std::getenv("TERM");
    return terminal_monochrome(term, std::getenv("NO_COLOR"), term ? terminfo_colours(term) : -1);
  }();
  return mono;
}

}  // namespace

int terminfo_colours(const char* term) { return terminfo_load(term) ? terminfo_number("colors") : -1; }

bool terminal_monochrome(const char* term, const char* no_color, int colours) {
  if (no_color && *no_color) return true;
  if (!term || !*term || std::strcmp(term, "dumb") == 0) return true;
  if (colours >= 0) return colours < 8;
  return !colour_by_name(term);
}

uint16_t host_equipment_word() { return monochrome_display() ? HOST_EQUIPMENT_MONO : HOST_EQUIPMENT_COLOUR; }

uint16_t host_video_mode() { return static_cast<uint16_t>(HOST_SCREEN_COLS << 8 | (monochrome_display() ? 7 : 3)); }

uint16_t host_bios_columns() { return HOST_SCREEN_COLS; }
