// The display adapter as the BIOS serves it: video memory, the cursor and
// scrolling (int 0x10), and the display that shows it.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Video memory --------------------------------------------------------
// Each adapter has a 32 KB region, two bytes a cell (character, attribute).
// Offsets wrap inside the region, as a segment does on a PC, so no write can
// leave it; only the first rows x cols cells are ever shown.
constexpr uint16_t HOST_SEGMENT_COLOUR = 0xB800;
constexpr uint16_t HOST_SEGMENT_MONO = 0xB000;
constexpr std::size_t HOST_VIDEO_BYTES = 0x8000;
constexpr std::size_t HOST_VIDEO_MASK = HOST_VIDEO_BYTES - 1;
// The text screen the faces show: 80 x 25 cells from the region's start.
constexpr int HOST_SCREEN_COLS = 80;
constexpr int HOST_SCREEN_ROWS = 25;

// The region of the adapter at `segment` (0xB800 or 0xB000; any other value
// gives the colour region). Index it with (offset & HOST_VIDEO_MASK).
uint8_t* host_video_memory(uint16_t segment);
// Which adapter's memory the display shows.
void host_video_show(uint16_t segment);
uint16_t host_video_shown();

// ---- BIOS video (int 0x10) -----------------------------------------------
void host_cursor_set(int col, int row);      // 0-based, function 2
void host_cursor_get(int* col, int* row);    // 0-based, function 3
uint16_t host_cursor_shape();                // function 3: start line << 8 | end line
void host_cursor_set_shape(uint16_t shape);  // function 1; HOST_CURSOR_HIDDEN hides the cursor
constexpr uint16_t HOST_CURSOR_HIDDEN = 0x2000;
void host_set_blink(bool blink);  // function 0x1003
[[nodiscard]] bool host_blink();  // attribute bit 7 blinks (BIOS default: yes)
// Function 0x0F: mode in the low byte (3 colour, 7 monochrome adapter),
// columns in the high byte.
uint16_t host_video_mode();
// Functions 6 (direction 0, up) and 7 (direction 1, down) on the shown
// adapter: rectangle from (col,row) to (col2,row2), corners included,
// 0-based; lines 0 blanks it; new lines get `attr`.
void host_scroll(int direction, int col, int row, int col2, int row2, int lines, uint8_t attr);
// int 0x11. Bits 4 and 5 both set: the display is a monochrome adapter.
uint16_t host_equipment_word();
// Its initial video mode bits (4 and 5): 80 x 25 on the monochrome adapter
// (both set), 80 x 25 colour (bit 5 alone).
constexpr uint16_t HOST_EQUIPMENT_MONO = 0x0030;
constexpr uint16_t HOST_EQUIPMENT_COLOUR = 0x0020;
// The word at 0040:004A: current screen columns.
uint16_t host_bios_columns();
// Both regions cleared, the colour adapter shown, the cursor at (0,0) in its
// start shape, blinking on, the round clock stopped: as at boot (the
// headless face's reset).
void host_video_reset();

// ---- Display refresh -----------------------------------------------------
// Sends what changed on the shown adapter to the display (terminal face).
void host_flush();

// ---- Rows the program draws ----------------------------------------------
// A program that never draws on row 25 says so before its first screen: the
// terminal face then runs it in a terminal of 24 rows and leaves the last
// row alone. The default is all 25.
void host_set_rows_drawn(int rows);
