// Bytes the renderer sends for a one-row change against a full redraw of a
// busy screen (a framed list with a selection bar, as the editors show), and
// the time each takes to compute.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/terminal/screen_render.h"

namespace {

using Cells = std::array<uint8_t, RENDER_CELL_BYTES>;

void put(Cells* cells, int col, int row, uint8_t ch, uint8_t attr) {
  (*cells)[(row * HOST_SCREEN_COLS + col) * 2] = ch;
  (*cells)[(row * HOST_SCREEN_COLS + col) * 2 + 1] = attr;
}

void put_text(Cells* cells, int col, int row, const char* text, uint8_t attr) {
  for (; *text && col < HOST_SCREEN_COLS; ++text) put(cells, col++, row, static_cast<uint8_t>(*text), attr);
}

// A title bar, a double frame with a shadow, list lines and a help line.
Cells busy_screen(int selected_row) {
  Cells cells{};
  for (int row = 0; row < HOST_SCREEN_ROWS; ++row) {
    for (int col = 0; col < HOST_SCREEN_COLS; ++col) put(&cells, col, row, 0xB0, 0x17);
  }
  for (int col = 0; col < HOST_SCREEN_COLS; ++col) put(&cells, col, 0, ' ', 0x70);
  put_text(&cells, 2, 0, "Address book: SAMPLE.QAD                          42 entries", 0x70);
  for (int row = 2; row <= 22; ++row) {
    for (int col = 3; col <= 76; ++col) {
      const bool edge_row = row == 2 || row == 22, edge_col = col == 3 || col == 76;
      const uint8_t ch = edge_row && edge_col ? (row == 2 ? (col == 3 ? 0xC9 : 0xBB) : (col == 3 ? 0xC8 : 0xBC))
                         : edge_row           ? 0xCD
                         : edge_col           ? 0xBA
                                              : ' ';
      put(&cells, col, row, ch, edge_row || edge_col ? 0x1F : 0x1E);
    }
    put(&cells, 77, row, cells[(row * HOST_SCREEN_COLS + 77) * 2], 0x08);  // shadow
  }
  for (int row = 3; row <= 21; ++row) {
    char line[80];
    std::snprintf(line, sizeof line, " %-18s %-30s %-18s", "Kr\x84mer, J\x81rgen",
                  "Hauptstra\xE1"
                  "e 12, 8001 Z\x81rich",
                  "MAIL/1A2B/USR");
    put_text(&cells, 4, row, line, row == selected_row ? 0x70 : 0x1E);
  }
  for (int col = 0; col < HOST_SCREEN_COLS; ++col) put(&cells, col, 24, ' ', 0x70);
  put_text(&cells, 1, 24, "F1-Help  Ins-Add  Del-Delete  F5-Mark  Esc-Exit", 0x70);
  return cells;
}

RenderFrame frame_of(const Cells& cells) {
  RenderFrame frame;
  frame.cells = cells.data();
  frame.cursor_col = 5;
  frame.cursor_row = 10;
  return frame;
}

// Times the change from BEFORE to AFTER and its way back, one of them each
// round, and counts the bytes the change sends against a full redraw of
// BEFORE. Returns the full redraw's size.
std::size_t time_change(benchmark::State& state, const Cells& before, const Cells& after) {
  ScreenRender render;
  std::string out, full, change;
  screen_render_frame(&render, frame_of(before), &full);
  screen_render_frame(&render, frame_of(after), &change);
  const std::size_t bytes = change.size();
  bool back = true;
  for (auto _ : state) {
    out.clear();
    screen_render_frame(&render, frame_of(back ? before : after), &out);
    back = !back;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["percent_of_full"] = 100.0 * static_cast<double>(bytes) / static_cast<double>(full.size());
  return full.size();
}

void BM_FullRedraw(benchmark::State& state) {
  const Cells screen = busy_screen(10);
  ScreenRender render;
  std::string out;
  std::size_t bytes = 0;
  for (auto _ : state) {
    screen_render_invalidate(&render);
    out.clear();
    screen_render_frame(&render, frame_of(screen), &out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullRedraw);

// One whole row changes: all 80 cells of row 10 get other characters in
// another attribute, the most a one-row change can send.
void BM_OneRowChange(benchmark::State& state) {
  const Cells before = busy_screen(10);
  Cells after = before;
  for (int col = 0; col < HOST_SCREEN_COLS; ++col) put(&after, col, 10, '-', 0x4F);
  put_text(&after, 5, 10,
           "M\x81ller, Hans      Bahnhofstra\xE1"
           "e 1, 3000 Bern     MAIL/9F00/USR",
           0x4F);
  const std::size_t full = time_change(state, before, after);
  state.counters["full_redraw_bytes"] = static_cast<double>(full);
}
BENCHMARK(BM_OneRowChange);

// The selection bar moves one row down: two rows change.
void BM_BarMovesOneRow(benchmark::State& state) { time_change(state, busy_screen(10), busy_screen(11)); }
BENCHMARK(BM_BarMovesOneRow);

}  // namespace

BENCHMARK_MAIN();
