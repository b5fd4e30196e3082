// A window's save buffer: the screen cells its rectangle (and its shadow)
// covered when it was opened.
#pragma once

struct Window;

// Decides whether the shadow is drawn, allocates the buffer when the window
// owns it, and copies the cells of saved_rect(win) into it. Returns false
// when the buffer could not be allocated.
bool window_save_under(Window* win);
// Puts the saved cells back; frees the buffer when the window owns it.
void window_restore_under(Window* win);
// Puts back the saved contents of count cells of one screen row from the
// 0-based (col,row) on, for the closing animation's partial restores; cells
// outside the saved rectangle are left alone.
void window_restore_cells(const Window* win, int col, int row, int count);
