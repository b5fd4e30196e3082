// The video layer: cells written straight into video memory, the cursor
// through the BIOS, and the library's screen settings and colour scheme.
#include "ui/screen/video.h"

#include "platform/host.h"
#include "ui/screen/window.h"

namespace {

// The settings a program finds before screen_init: the monochrome segment,
// 80 x 25, light grey on black, no window. The initializers and video_reset
// both take these.
struct VideoSettings {
  uint16_t video_segment, screen_cols, screen_rows, std_window_fill, std_window_attr, attr_normal, attr_bright,
      attr_reverse, attr_current, monochrome, saved_cursor_shape, desqview_version;
};
constexpr VideoSettings kStart = {
    .video_segment = 0xB000,
    .screen_cols = HOST_SCREEN_COLS,
    .screen_rows = HOST_SCREEN_ROWS,
    .std_window_fill = ' ',
    .std_window_attr = 7,
    .attr_normal = 7,
    .attr_bright = 15,
    .attr_reverse = 0x70,
    .attr_current = 7,
    .monochrome = 0,
    .saved_cursor_shape = 0,
    .desqview_version = 0,
};

}  // namespace

uint16_t video_segment = kStart.video_segment;
uint16_t screen_cols = kStart.screen_cols;
uint16_t screen_rows = kStart.screen_rows;
uint16_t std_window_fill = kStart.std_window_fill;
uint16_t std_window_attr = kStart.std_window_attr;
uint16_t attr_normal = kStart.attr_normal;
uint16_t attr_bright = kStart.attr_bright;
uint16_t attr_reverse = kStart.attr_reverse;
uint16_t attr_current = kStart.attr_current;
uint16_t monochrome = kStart.monochrome;
uint16_t saved_cursor_shape = kStart.saved_cursor_shape;
uint16_t desqview_version = kStart.desqview_version;
Window* window_top = nullptr;

void video_reset() {
  video_segment = kStart.video_segment;
  screen_cols = kStart.screen_cols;
  screen_rows = kStart.screen_rows;
  std_window_fill = kStart.std_window_fill;
  std_window_attr = kStart.std_window_attr;
  attr_normal = kStart.attr_normal;
  attr_bright = kStart.attr_bright;
  attr_reverse = kStart.attr_reverse;
  attr_current = kStart.attr_current;
  monochrome = kStart.monochrome;
  saved_cursor_shape = kStart.saved_cursor_shape;
  desqview_version = kStart.desqview_version;
  window_top = nullptr;
}

namespace {

// Byte offset of a 0-based cell. The row product uses the low bytes of row
// and columns, and the offset is a 16-bit segment offset.
uint16_t cell_offset(int col, int row) {
  const unsigned product = (static_cast<unsigned>(row) & 0xFF) * (screen_cols & 0xFFu);
  return static_cast<uint16_t>((product + static_cast<unsigned>(col)) * 2);
}

void store_cell(uint8_t* memory, uint16_t offset, uint8_t ch, uint8_t attr) {
  memory[offset & HOST_VIDEO_MASK] = ch;
  memory[static_cast<uint16_t>(offset + 1) & HOST_VIDEO_MASK] = attr;
}

}  // namespace

void video_put_cell(int col, int row, uint8_t attr, uint8_t ch) {
  store_cell(host_video_memory(video_segment), cell_offset(col, row), ch, attr);
}

void video_fill(uint8_t ch, uint8_t attr, int col, int row, int count) {
  uint8_t* memory = host_video_memory(video_segment);
  uint16_t offset = cell_offset(col, row);
  for (int i = 0; i < count; ++i, offset = static_cast<uint16_t>(offset + 2)) {
    store_cell(memory, offset, ch, attr);
  }
}

void video_put_text(int col, int row, const char* text, int right_limit) {
  uint8_t attr = static_cast<uint8_t>(attr_current & 0xFF);
  const int most = right_limit - col;
  int written = 0;
  if (most > 0) {
    uint8_t* memory = host_video_memory(video_segment);
    uint16_t offset = cell_offset(col - 1, row - 1);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
      if (*p == 0x01) {
        attr ^= 0x08;
      } else if (*p == 0x02) {
        attr = static_cast<uint8_t>((attr & 0x88) | ((attr & 0x70) >> 4) | ((attr & 0x07) << 4));
      } else {
        store_cell(memory, offset, *p, attr);
        offset = static_cast<uint16_t>(offset + 2);
        if (++written == most) break;
      }
    }
  }
  cursor_set(col + written, row);
}

int text_length(const char* text) {
  int length = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p >= 3) ++length;
  }
  return length;
}

void screen_clear() {
  uint8_t attr = window_top ? window_top->attr : 0;
  if (attr == 0) attr = 7;
  video_fill(' ', attr, 0, 0, screen_rows * screen_cols);
  cursor_set(1, 1);
}

void video_scroll(int direction, int col, int row, int width, int height, int lines, uint8_t attr) {
  host_scroll(direction, col, row, col + width, row + height, lines, attr);
}

void cursor_set(int col, int row) { host_cursor_set(col - 1, row - 1); }

int cursor_col() {
  int col = 0;
  host_cursor_get(&col, nullptr);
  return col + 1;
}

int cursor_row() {
  int row = 0;
  host_cursor_get(nullptr, &row);
  return row + 1;
}

void cursor_save_shape() { saved_cursor_shape = host_cursor_shape(); }

void cursor_show(int flag) { host_cursor_set_shape(flag ? saved_cursor_shape : HOST_CURSOR_HIDDEN); }

void video_set_blink(int flag) { host_set_blink(flag != 0); }

uint16_t video_get_mode() { return host_video_mode(); }

// The host runs no multitasker: the presence check finds none.
uint16_t desqview_check() {
  desqview_version = 0;
  return desqview_version;
}

// Without a multitasker there is no shadow buffer: output stays where it is.
uint16_t video_shadow_segment() { return video_segment; }
