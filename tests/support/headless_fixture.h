// Puts the headless machine and the library's global state back to how a
// freshly started program finds them, so that every test starts alike.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "ui/input/dialogs/field_editor.h"
#include "ui/input/keys/calibrate_delay.h"
#include "ui/input/keys/keyboard.h"
#include "ui/input/keys/speaker.h"
#include "ui/lists/container/linked_list.h"
#include "ui/screen/screen_startup.h"
#include "ui/screen/video.h"
#include "ui/screen/window_animation.h"
#include "ui/screen/window_frames.h"

// Each module puts back its own globals, so a changed default reaches the
// tests by itself.
inline void headless_fixture_reset() {
  headless_reset();
  // The tests must not see the MMMODE of whoever runs them.
  headless_setenv("MMMODE", nullptr);
  keyboard_reset();
  speaker_reset();
  delay_reset();
  video_reset();
  frame_style_reset();
  window_animations_reset();
  field_editor_reset();
  list_globals_reset();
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
