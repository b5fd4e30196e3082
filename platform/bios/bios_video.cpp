// What the BIOS keeps for the display: the two adapters' video memory, the
// cursor, the blink bit, scrolling, and the round clock that the delay
// calibration runs on. Both faces share it; the terminal face draws from it.
#include <array>
#include <cstring>

#include "platform/bios/host_timer.h"
#include "platform/bios/host_video.h"

namespace {

// A freshly booted PC: the colour adapter shown, the cursor at the top left
// in the colour adapter's usual shape (scan lines 6 to 7), attribute bit 7
// blinking. The initializers and host_video_reset both take these.
constexpr uint16_t kStartSegment = HOST_SEGMENT_COLOUR;
constexpr uint16_t kStartShape = 0x0607;
constexpr bool kStartBlink = true;
// 18.2065 ticks a second, as 182065 ticks in 10^13 ns.
constexpr uint64_t kTicksNumerator = 182065;
constexpr uint64_t kTicksDenominatorNs = 10000000000000ULL;

std::array<uint8_t, HOST_VIDEO_BYTES> colour_memory{};
std::array<uint8_t, HOST_VIDEO_BYTES> mono_memory{};
uint16_t shown_segment = kStartSegment;
int cursor_col_ = 0;
int cursor_row_ = 0;
uint16_t cursor_shape_ = kStartShape;
bool blink_ = kStartBlink;

uint32_t rounds_start_ticks = 0;
uint64_t rounds_done = 0;

uint8_t* cell(uint8_t* memory, int col, int row) {
  return &memory[static_cast<std::size_t>((row * HOST_SCREEN_COLS + col) * 2) & HOST_VIDEO_MASK];
}

}  // namespace

void host_video_reset() {
  colour_memory.fill(0);
  mono_memory.fill(0);
  shown_segment = kStartSegment;
  cursor_col_ = 0;
  cursor_row_ = 0;
  cursor_shape_ = kStartShape;
  blink_ = kStartBlink;
  rounds_start_ticks = 0;
  rounds_done = 0;
}

uint8_t* host_video_memory(uint16_t segment) {
  return segment == HOST_SEGMENT_MONO ? mono_memory.data() : colour_memory.data();
}

void host_video_show(uint16_t segment) {
  shown_segment = segment == HOST_SEGMENT_MONO ? HOST_SEGMENT_MONO : HOST_SEGMENT_COLOUR;
}

uint16_t host_video_shown() { return shown_segment; }

void host_cursor_set(int col, int row) {
  cursor_col_ = col;
  cursor_row_ = row;
}

void host_cursor_get(int* col, int* row) {
  if (col) *col = cursor_col_;
  if (row) *row = cursor_row_;
}

uint16_t host_cursor_shape() { return cursor_shape_; }

void host_cursor_set_shape(uint16_t shape) { cursor_shape_ = shape; }

void host_set_blink(bool blink) { blink_ = blink; }

bool host_blink() { return blink_; }

void host_scroll(int direction, int col, int row, int col2, int row2, int lines, uint8_t attr) {
  // The BIOS clips the rectangle to the screen.
  if (col < 0) col = 0;
  if (row < 0) row = 0;
  if (col2 > HOST_SCREEN_COLS - 1) col2 = HOST_SCREEN_COLS - 1;
  if (row2 > HOST_SCREEN_ROWS - 1) row2 = HOST_SCREEN_ROWS - 1;
  if (col > col2 || row > row2) return;
  const int height = row2 - row + 1;
  if (lines <= 0 || lines > height) lines = height;  // 0 blanks the whole rectangle
  uint8_t* memory = host_video_memory(shown_segment);
  const int width_bytes = (col2 - col + 1) * 2;
  auto copy_row = [&](int to, int from) { std::memmove(cell(memory, col, to), cell(memory, col, from), width_bytes); };
  auto blank_row = [&](int r) {
    for (int c = col; c <= col2; ++c) {
      uint8_t* p = cell(memory, c, r);
      p[0] = ' ';
      p[1] = attr;
    }
  };
  if (direction == 0) {
    for (int r = row; r + lines <= row2; ++r) copy_row(r, r + lines);
    for (int r = row2 - lines + 1; r <= row2; ++r) blank_row(r);
  } else {
    for (int r = row2; r - lines >= row; --r) copy_row(r, r - lines);
    for (int r = row; r < row + lines; ++r) blank_row(r);
  }
}

void host_rounds_start() {
  rounds_start_ticks = host_ticks();
  rounds_done = 0;
}

uint32_t host_round_ticks() {
  ++rounds_done;
  const uint64_t elapsed_ns = rounds_done * HOST_ROUND_NS;
  // Split the product so that it cannot overflow for any realistic count.
  const uint64_t whole = elapsed_ns / kTicksDenominatorNs;
  const uint64_t rest = elapsed_ns % kTicksDenominatorNs;
  const uint64_t ticks = whole * kTicksNumerator + rest * kTicksNumerator / kTicksDenominatorNs;
  return static_cast<uint32_t>((rounds_start_ticks + ticks) % HOST_TICKS_PER_DAY);
}
