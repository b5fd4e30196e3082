// The screen at one moment, as every fixture records it: the shown rows'
// characters and attributes and the cursor, and on request both adapters'
// whole video memory (to show that nothing else was touched).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host.h"

// Whether `wanted` shows anywhere on one of `rows`.
inline bool any_row_shows(const std::vector<std::string>& rows, const std::string& wanted) {
  for (const std::string& row : rows) {
    if (row.find(wanted) != std::string::npos) return true;
  }
  return false;
}

struct ScreenCapture {
  std::vector<std::string> rows;            // 25 rows of 80 bytes, 0x00 as a space
  std::vector<std::vector<uint8_t>> attrs;  // the attribute of each of those cells
  int cursor_col = 0, cursor_row = 0;       // 0-based
  // Both 32 KB regions; empty unless captured with CaptureMemory::Whole.
  std::vector<uint8_t> colour_memory, mono_memory;

  // 0-based column and row of a cell.
  std::string text(int col, int row, int count) const { return rows[row].substr(col, count); }
  uint8_t ch(int col, int row) const { return static_cast<uint8_t>(rows[row][col]); }
  uint8_t attr(int col, int row) const { return attrs[row][col]; }
  // 1-based column and row, as the programs place their texts.
  std::string placed_text(int col, int row, int count) const { return text(col - 1, row - 1, count); }
  // The `count` cells from `col` of each row from `top` down, up to the first
  // row whose cells are all blank or `height` rows (0-based).
  std::vector<std::string> texts_down_to_blank(int col, int top, int count, int height) const {
    std::vector<std::string> out;
    for (int r = top; r < top + height; ++r) {
      std::string cells = text(col, r, count);
      if (cells == std::string(static_cast<std::size_t>(count), ' ')) break;
      out.push_back(std::move(cells));
    }
    return out;
  }
  // Whether `wanted` shows anywhere on one row.
  bool shows(const std::string& wanted) const { return any_row_shows(rows, wanted); }
};

enum class CaptureMemory { Shown, Whole };

inline ScreenCapture screen_capture(CaptureMemory memory = CaptureMemory::Shown) {
  ScreenCapture shot;
  shot.rows.reserve(HOST_SCREEN_ROWS);
  shot.attrs.reserve(HOST_SCREEN_ROWS);
  for (int r = 0; r < HOST_SCREEN_ROWS; ++r) {
    shot.rows.push_back(headless_row_text(r));
    std::vector<uint8_t>& a = shot.attrs.emplace_back(HOST_SCREEN_COLS);
    for (int c = 0; c < HOST_SCREEN_COLS; ++c) a[c] = headless_cell_attr(c, r);
  }
  headless_cursor(&shot.cursor_col, &shot.cursor_row);
  if (memory == CaptureMemory::Whole) {
    const uint8_t* colour = host_video_memory(HOST_SEGMENT_COLOUR);
    const uint8_t* mono = host_video_memory(HOST_SEGMENT_MONO);
    shot.colour_memory.assign(colour, colour + HOST_VIDEO_BYTES);
    shot.mono_memory.assign(mono, mono + HOST_VIDEO_BYTES);
  }
  return shot;
}

// Two whole-memory captures alike: the cursor and every byte of both
// adapters. Names the first difference, so a failure says where.
inline ::testing::AssertionResult same_screen(const ScreenCapture& want, const ScreenCapture& got) {
  if (want.cursor_col != got.cursor_col || want.cursor_row != got.cursor_row) {
    return ::testing::AssertionFailure() << "cursor (" << got.cursor_col << "," << got.cursor_row << "), want ("
                                         << want.cursor_col << "," << want.cursor_row << ")";
  }
  const struct {
    const char* name;
    const std::vector<uint8_t>& want;
    const std::vector<uint8_t>& got;
  } regions[] = {{"colour", want.colour_memory, got.colour_memory}, {"mono", want.mono_memory, got.mono_memory}};
  for (const auto& region : regions) {
    if (region.want.size() != HOST_VIDEO_BYTES || region.got.size() != HOST_VIDEO_BYTES) {
      return ::testing::AssertionFailure() << region.name << " memory was not captured whole";
    }
    for (std::size_t i = 0; i < region.want.size(); ++i) {
      if (region.want[i] != region.got[i]) {
        const std::size_t cell = i / 2;
        return ::testing::AssertionFailure()
               << region.name << " memory differs at cell " << cell << " (col " << cell % HOST_SCREEN_COLS << ", row "
               << cell / HOST_SCREEN_COLS << (i % 2 ? ", attribute" : ", character") << "): " << int(region.got[i])
               << ", want " << int(region.want[i]);
      }
    }
  }
  return ::testing::AssertionSuccess();
}
