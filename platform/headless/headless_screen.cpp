// Reading the shown screen back for assertions.
#include "platform/headless/headless_state.h"

namespace {

const uint8_t* shown_cell(int col, int row) {
  const uint8_t* memory = host_video_memory(host_video_shown());
  // A cell is two bytes, character then attribute, so column 2 of row 1 starts at (80 + 2) * 2 =
  // 164; the mask bounds the offset.
  return &memory[static_cast<std::size_t>((row * HOST_SCREEN_COLS + col) * 2) & HOST_VIDEO_MASK];
}

}  // namespace

std::string headless_row_text(int row) {
  std::string text(HOST_SCREEN_COLS, ' ');
  for (int col = 0; col < HOST_SCREEN_COLS; ++col) {
    const uint8_t ch = shown_cell(col, row)[0];
    // Only 0x00 is replaced, so cleared cells compare equal to blanks; other bytes pass unchanged.
    text[col] = ch == 0 ? ' ' : static_cast<char>(ch);
  }
  return text;
}

uint8_t headless_cell_char(int col, int row) { return shown_cell(col, row)[0]; }

uint8_t headless_cell_attr(int col, int row) { return shown_cell(col, row)[1]; }

void headless_cursor(int* col, int* row) { host_cursor_get(col, row); }

uint16_t headless_cursor_shape() { return host_cursor_shape(); }
