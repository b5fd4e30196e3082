// The window stack: framed windows opened over the screen that give back the
// cells they covered when they close.
#pragma once

#include <cstdint>

#include "ui/screen/video.h"

// Open flags word: low byte = frame attribute.
constexpr uint16_t WIN_NO_ANIMATION = 0x100;
constexpr uint16_t WIN_AT_CURSOR = 0x200;
constexpr uint16_t WIN_CENTRED = 0x400;
constexpr uint16_t WIN_ZOOM = 0x800;
constexpr uint16_t WIN_WIDE_TEXT = 0x1000;
constexpr uint16_t WIN_SHADOW = 0x2000;

// Attribute word options.
constexpr uint16_t ATTR_RIGHT = 0x200;
constexpr uint16_t ATTR_CENTRE = 0x400;
constexpr uint16_t ATTR_OWN_BACKGROUND = 0x1000;

// Eight frame characters: top-left, top, top-right, right, bottom-right,
// bottom, bottom-left, left. Only the low byte of each is used.
struct FrameSet {
  uint16_t ch[8];
};

struct Window {
  Window* below = nullptr;
  Window* above = nullptr;
  int16_t width = 0;
  int16_t height = 0;
  int16_t left = 0;
  int16_t top = 0;
  uint8_t* saved = nullptr;
  int16_t old_cursor_col = 0;
  int16_t old_cursor_row = 0;
  uint16_t flags = 0;
  uint8_t attr = 0;
  uint8_t fill = 0;
  const FrameSet* frame = nullptr;
  int16_t text_limit = 0;
  uint8_t shadowed = 0;
  uint8_t owns_saved = 0;
};

struct WindowTemplate {
  uint8_t col;
  uint8_t row;
  uint8_t width;
  uint8_t height;
  uint16_t flags;
  uint8_t attr;
  uint8_t fill;
  uint8_t frame_style;
};
