// Copies between video memory and a window's save buffer, for the closing
// animation's partial restores.
#pragma once

#include "ui/screen/window.h"

// Puts back the saved contents of count cells of one screen row from the
// 0-based (col,row) on; cells outside the saved rectangle are left alone.
// The window's left/top must hold its frame position.
void window_restore_cells(const Window* win, int col, int row, int count);
