// Shared by the files of the terminal face; nothing outside platform/terminal/
// includes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// ---- The controlling terminal (terminal_tty.cpp) ---------------------------
// Opens /dev/tty on first use and sets it up: raw mode, the alternate screen,
// auto-wrap off, the keyboard reports that tell Ctrl-Enter apart; installs
// the signal handlers that put everything back. A program that never calls
// this never touches the terminal. Ends the program with a message when
// there is no terminal to open.
void terminal_open();
bool terminal_is_open();
int terminal_fd();
// The read end of the pipe that signal handlers write to, so that a wait in
// poll() wakes up for them.
int terminal_wake_fd();
void terminal_drain_wake();
// Sends the whole buffer (one write unless the terminal takes less).
void terminal_write(const char* data, std::size_t length);
// Puts the terminal back as it was found; safe to call more than once.
void terminal_restore();
// Takes up to `max` bytes typed before the terminal was set up (with the
// replies to the face's questions taken out); returns how many.
std::size_t terminal_take_typeahead(uint8_t* bytes, std::size_t max);
// What the signal handlers noted, each taken once.
bool terminal_take_resize();
bool terminal_take_continue();
// A stop request (SIGHUP, SIGTERM, end of input) has been noted.
bool terminal_stop_noted();
// Ctrl-C where the program cannot take keys (the request to enlarge the
// terminal): noted as a stop request.
void terminal_note_interrupt();
// The terminal has gone away (end of input or a read error): no more reads.
void terminal_note_gone();
bool terminal_gone();
// Terminal rows and columns; 0 when the terminal does not say.
void terminal_size(int* cols, int* rows);

// ---- Time (terminal_clock.cpp) ---------------------------------------------
int64_t terminal_now_ns();  // CLOCK_MONOTONIC
// BIOS ticks (18.2065 Hz) of a time of day in nanoseconds since midnight;
// the count wraps at midnight as the BIOS does.
uint32_t terminal_ticks_of_day(uint64_t ns_since_midnight);

// ---- The keyboard (terminal_keyboard.cpp) ----------------------------------
// Reads what the terminal has waiting and drops it, with the part of a key
// sequence the decoder holds, so that nothing typed now completes a key
// later. Keys already decoded stay. Returns true when a Ctrl-C was among the
// bytes. End of input notes the terminal gone.
bool terminal_discard_input();

// ---- The display (terminal_display.cpp) ------------------------------------
// The next flush redraws the whole screen.
void terminal_display_invalidate();
// Handles a resize or a return from being stopped, if one was noted.
void terminal_display_service();

// ---- terminfo (terminal_terminfo.cpp) -------------------------------------
// Loads the description of `term` (replacing the one loaded); false, and
// nothing loaded, when the name is empty, unsafe or not in the database.
bool terminfo_load(const char* term);
bool terminfo_loaded();
// A string capability of the loaded entry, without padding; null when absent
// or empty. Valid until the next terminfo_load.
const char* terminfo_string(const char* name);
// A number capability; -1 when absent or cancelled.
int terminfo_number(const char* name);
bool terminfo_flag(const char* name);
// TERM's description, loaded on the first call; false when it has none.
bool terminfo_for_term();
// Whether `text` (a TERM value, say; null counts as empty) begins with `prefix`.
bool text_starts_with(const char* text, const char* prefix);

// ---- The locale's character set (terminal_charset.cpp) --------------------
struct TerminalCharset {
  // The characters of bytes 0x80-0xFF as typed (0: none).
  std::array<uint32_t, 128> upper_half{};
  // The bytes that show each code page 437 byte: the glyph in the set, else
  // the closest line-drawing character, else ASCII.
  std::array<std::string, 256> glyph_text{};
};
// Builds the tables for `codeset` (a name iconv knows); false for UTF-8 or
// a set iconv does not know. `console_font`: the Linux console's
// substitutes first. acsc, smacs, rmacs: terminfo's line-drawing set (null:
// none).
bool terminal_charset_build(const char* codeset, bool console_font, const char* acsc, const char* smacs,
                            const char* rmacs, TerminalCharset* out);
// The tables for the locale's character set; null where it is UTF-8 (or
// unknown to iconv), so that bytes are UTF-8 both ways.
const TerminalCharset* terminal_charset();

// ---- What the terminal can show (terminal_colours.cpp) ---------------------
// The "colors" number of the terminfo entry of `term`, -1 when there is no
// entry or it has no such number. Loads that entry.
int terminfo_colours(const char* term);
// Whether the terminal is to be treated as a monochrome display: TERM unset,
// empty or dumb, fewer than 8 colours, or NO_COLOR set and not empty.
// `colours` is what terminfo says (-1: no entry; then the name decides).
bool terminal_monochrome(const char* term, const char* no_color, int colours);
