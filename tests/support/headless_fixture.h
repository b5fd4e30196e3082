// Puts the headless machine and the library's global state back to how a
// freshly started program finds them, so that every test starts alike.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "ui/input/calibrate_delay.h"
#include "ui/input/keyboard.h"
#include "ui/input/speaker.h"
#include "ui/screen/screen_startup.h"
#include "ui/screen/video.h"

inline void headless_fixture_reset() {
  headless_reset();
  // The tests must not see the MMMODE of whoever runs them.
  headless_setenv("MMMODE", nullptr);
  key_poll_reset();

  yes_letter = 'Y';
  no_letter = 'N';
  alt_x_exits = 0;
  sound_enabled = 1;
  seconds_count = 0;
  tick_hook = nullptr;
  second_hook = nullptr;
  key_filter = nullptr;
  delay_count = 1000;

  video_segment = 0xB000;
  screen_cols = 80;
  screen_rows = 25;
  std_window_fill = ' ';
  std_window_attr = 7;
  attr_normal = 7;
  attr_bright = 15;
  attr_reverse = 0x70;
  attr_current = 7;
  monochrome = 0;
  saved_cursor_shape = 0;
  desqview_version = 0;
  window_top = nullptr;
}

// A test on the headless machine before screen start-up.
class HeadlessFixture : public ::testing::Test {
 protected:
  void SetUp() override { headless_fixture_reset(); }
};

// A test on a started colour screen (sysbook's start-up).
class ScreenFixture : public HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    screen_init();
  }
};
