// Shared by the window tests: a started colour screen with the window stack
// back at the root after every test, a patterned screen that shows any cell
// put back in the wrong place; whole-memory captures compare with same_screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/screen_capture.h"
#include "ui/input/keys/calibrate_delay.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_frames.h"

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
