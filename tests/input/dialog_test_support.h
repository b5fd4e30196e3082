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
#include "ui/input/field_editor.h"
#include "ui/input/keyboard.h"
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

// What the screen showed when a key was read.
struct KeyPicture {
  KeyCode key = 0;
  bool window_open = false;  // a window above the root
  int col = 0, row = 0;      // 1-based screen position of the frame's top-left corner
  int width = 0, height = 0;
  uint16_t flags = 0;
  uint8_t attr = 0;
  int cursor_col = 0, cursor_row = 0;  // 0-based
  std::vector<std::string> rows;       // 80 characters each
  std::vector<std::vector<uint8_t>> attrs;

  // `count` characters from 0-based (c, r).
  std::string text(int c, int r, int count) const { return rows[r].substr(c, count); }
  uint8_t attr_at(int c, int r) const { return attrs[r][c]; }
};

inline std::vector<KeyPicture>& key_pictures() {
  static std::vector<KeyPicture> pictures;
  return pictures;
}

inline KeyCode picture_filter(KeyCode key) {
  KeyPicture p;
  p.key = key;
  if (window_top && window_top->below) {
    p.window_open = true;
    p.col = window_top->left;
    p.row = window_top->top;
    p.width = window_top->width;
    p.height = window_top->height;
    p.flags = window_top->flags;
    p.attr = window_top->attr;
  }
  headless_cursor(&p.cursor_col, &p.cursor_row);
  for (int r = 0; r < screen_rows; ++r) {
    p.rows.push_back(headless_row_text(r));
    std::vector<uint8_t> a;
    for (int c = 0; c < screen_cols; ++c) a.push_back(headless_cell_attr(c, r));
    p.attrs.push_back(a);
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
