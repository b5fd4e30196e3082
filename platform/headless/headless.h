// The headless face: what a test uses to drive the host layer.
//
// Video memory is the same as on the terminal; keys come from a script; the
// clock moves only when the test (or an empty poll) moves it; nothing sleeps.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/host.h"

struct HeadlessTone {
  uint16_t cycles;
  uint16_t half_period;
};

// Puts the face back to its start state: keys, clock, cursor, both video
// regions cleared to zero, equipment word colour, tones and waits forgotten,
// environment overrides removed.
void headless_reset();

// Scripted keyboard. Keystroke words as the BIOS gives them (scan << 8 | char).
void headless_push_key(uint16_t bios_word);
void headless_push_keys(const std::vector<uint16_t>& bios_words);
// Pushes the characters of `text` as typed keys (character byte, scan 0).
void headless_push_text(const std::string& text);
// A pause in the script: the next key arrives `ticks` ticks later.
void headless_push_pause(uint32_t ticks);
std::size_t headless_keys_left();
// Taking a key from an empty script, or polling more than
// `headless_idle_limit_ticks` ticks with nothing left, throws
// std::runtime_error with a clear message: a test never hangs. The limit is
// 5000 ticks (about four and a half minutes) after headless_reset.
void headless_set_idle_limit(uint32_t ticks);

// As if SIGHUP or SIGTERM had arrived: the next key wait services it (the
// stop hook, or host_exit(128 + signal_number), which throws HeadlessExit).
void headless_request_stop(int signal_number);

// Clock. An empty poll advances it by one tick, like a terminal's wait.
void headless_set_ticks(uint32_t ticks);
void headless_advance_ticks(uint32_t ticks);

// Display facts the BIOS reports.
void headless_set_equipment_word(uint16_t word);
void headless_set_video_mode(uint16_t mode_and_cols);
// The word at 0040:004A (80 unless set).
void headless_set_bios_columns(uint16_t columns);

// Environment seen by host_getenv (overrides the process environment;
// a null value makes the variable unset).
void headless_setenv(const char* name, const char* value);

// NetWare shell stand-in answers come from the environment as on the
// terminal; tests set NETWARE_* with headless_setenv.

// host_exit on the headless face throws this instead of ending the test
// program, so a test can check the status a program exits with.
struct HeadlessExit : std::exception {
  explicit HeadlessExit(int exit_status) : status(exit_status) {}
  const char* what() const noexcept override { return "host_exit called"; }
  int status;
};

// What happened.
const std::vector<HeadlessTone>& headless_tones();
// Total rounds of every busy wait so far.
uint64_t headless_waited_rounds();
uint16_t headless_cursor_shape();

// Screen inspection on the shown adapter (0-based column and row).
std::string headless_row_text(int row);  // 80 bytes, 0x00 as space
uint8_t headless_cell_char(int col, int row);
uint8_t headless_cell_attr(int col, int row);
void headless_cursor(int* col, int* row);  // 0-based
// A row of the screen as the latest host_flush would have sent it to a
// terminal (blank before the first flush). The key waits of this face do not
// flush, so it shows what a program flushed itself.
std::string headless_flushed_row_text(int row);
