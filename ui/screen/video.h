// The video layer: cells written straight into video memory, the cursor,
// and the library's screen settings and colour scheme.
#pragma once

#include <cstdint>

struct Window;

extern uint16_t video_segment;
extern uint16_t screen_cols;
extern uint16_t screen_rows;
extern uint16_t std_window_fill;
extern uint16_t std_window_attr;
extern uint16_t attr_normal;
extern uint16_t attr_bright;
extern uint16_t attr_reverse;
extern uint16_t attr_current;
extern uint16_t monochrome;
extern uint16_t saved_cursor_shape;
extern uint16_t desqview_version;
extern Window* window_top;
// Puts the settings above back to what a program finds before screen_init
// (for tests; the window stack is forgotten, not closed).
void video_reset();

// Cell output; 0-based column and row.
void video_put_cell(int col, int row, uint8_t attr, uint8_t ch);
void video_fill(uint8_t ch, uint8_t attr, int col, int row, int count);
// 1-based column and row; right limit is a 1-based column.
void video_put_text(int col, int row, const char* text, int right_limit);
int text_length(const char* text);
void screen_clear();
void video_scroll(int direction, int col, int row, int width, int height, int lines, uint8_t attr);

// Cursor; 1-based.
void cursor_set(int col, int row);
int cursor_col();
int cursor_row();
void cursor_save_shape();
void cursor_show(int flag);
void video_set_blink(int flag);
uint16_t video_get_mode();

uint16_t desqview_check();
uint16_t video_shadow_segment();
