// Shared by the window tests: a started colour screen with the window stack
// back at the root after every test, a patterned screen that shows any cell
// put back in the wrong place, and snapshots of the whole video memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "tests/support/headless_fixture.h"
#include "ui/input/keyboard.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

class WindowFixture : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // The animation tests count the rounds of their waits from this, not
    // from what the calibration measured.
    delay_count = 1000;
  }
  void TearDown() override {
    window_close_all();
    frame_style_reset();
  }
};

// Both adapters' memory and the cursor.
struct ScreenSnapshot {
  std::vector<uint8_t> colour;
  std::vector<uint8_t> mono;
  int cursor_col = 0;
  int cursor_row = 0;
};

inline ScreenSnapshot take_snapshot() {
  ScreenSnapshot shot;
  const uint8_t* colour = host_video_memory(HOST_SEGMENT_COLOUR);
  const uint8_t* mono = host_video_memory(HOST_SEGMENT_MONO);
  shot.colour.assign(colour, colour + HOST_VIDEO_BYTES);
  shot.mono.assign(mono, mono + HOST_VIDEO_BYTES);
  headless_cursor(&shot.cursor_col, &shot.cursor_row);
  return shot;
}

// Every cell differs from its neighbours in character and attribute, so a
// cell restored one place off is seen.
inline uint8_t pattern_char(int col, int row) { return static_cast<uint8_t>('!' + (col * 3 + row * 7) % 90); }
inline uint8_t pattern_attr(int col, int row) { return static_cast<uint8_t>(col * 5 + row * 11 + 1); }

inline void fill_pattern() {
  for (int row = 0; row < screen_rows; ++row) {
    for (int col = 0; col < screen_cols; ++col) {
      video_put_cell(col, row, pattern_attr(col, row), pattern_char(col, row));
    }
  }
}

inline bool cell_is_pattern(int col, int row) {
  return headless_cell_char(col, row) == pattern_char(col, row) &&
         headless_cell_attr(col, row) == pattern_attr(col, row);
}

// Names the first cell that differs, so a failure says where.
inline ::testing::AssertionResult same_screen(const ScreenSnapshot& want, const ScreenSnapshot& got) {
  if (want.cursor_col != got.cursor_col || want.cursor_row != got.cursor_row) {
    return ::testing::AssertionFailure() << "cursor (" << got.cursor_col << "," << got.cursor_row
                                         << "), want (" << want.cursor_col << "," << want.cursor_row << ")";
  }
  const struct {
    const char* name;
    const std::vector<uint8_t>& want;
    const std::vector<uint8_t>& got;
  } regions[] = {{"colour", want.colour, got.colour}, {"mono", want.mono, got.mono}};
  for (const auto& region : regions) {
    for (std::size_t i = 0; i < region.want.size(); ++i) {
      if (region.want[i] != region.got[i]) {
        const std::size_t cell = i / 2;
        return ::testing::AssertionFailure()
               << region.name << " memory differs at cell " << cell << " (col " << cell % 80 << ", row "
               << cell / 80 << (i % 2 ? ", attribute" : ", character") << "): " << int(region.got[i])
               << ", want " << int(region.want[i]);
      }
    }
  }
  return ::testing::AssertionSuccess();
}
