// Shared by the dialog tests: a started colour screen, KeyCodes pushed as
// the BIOS would deliver them, and a picture of the screen and the current
// window taken each time a dialog reads a key (while its window is open).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/screen_capture.h"
#include "ui/input/dialogs/field_editor.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"

// The keystroke word that key_read turns into `key`.
inline uint16_t bios_word(KeyCode key) {
  if (key >= 0x100 && (key & 0xFF) == 0x20) return static_cast<uint16_t>(key & 0xFF00);
  return key;
}

inline void push_codes(const std::vector<KeyCode>& keys) {
  for (KeyCode k : keys) headless_push_key(bios_word(k));
}

// What the screen showed when a key was read, and the current window.
struct KeyPicture : ScreenCapture {
  KeyCode key = 0;
  bool window_open = false;  // a window above the root
  int col = 0, row = 0;      // 1-based screen position of the frame's top-left corner
  int width = 0, height = 0;
  uint16_t flags = 0;
  uint8_t window_attr = 0;
};

inline std::vector<KeyPicture>& key_pictures() {
  static std::vector<KeyPicture> pictures;
  return pictures;
}

inline KeyCode picture_filter(KeyCode key) {
  KeyPicture p{screen_capture(), key, false, 0, 0, 0, 0, 0, 0};
  if (window_top && window_top->below) {
    p.window_open = true;
    p.col = window_top->left;
    p.row = window_top->top;
    p.width = window_top->width;
    p.height = window_top->height;
    p.flags = window_top->flags;
    p.window_attr = window_top->attr;
  }
  key_pictures().push_back(p);
  return key;
}

inline std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class DialogFixture : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    key_pictures().clear();
    key_filter = picture_filter;
  }
  void TearDown() override {
    key_filter = nullptr;
    window_close_all();
  }
  const KeyPicture& picture(std::size_t i) const { return key_pictures().at(i); }
};
