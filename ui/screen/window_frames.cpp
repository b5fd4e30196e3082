// The frame character sets and the drawing of a frame box.
#include "ui/screen/window_frames.h"

#include "ui/screen/attr_resolve.h"
#include "ui/screen/screen_clip.h"

// clang-format off
const FrameSet frame_styles[FRAME_STYLE_COUNT] = {
    {{0xD5, 0xCD, 0xB8, 0xB3, 0xBE, 0xCD, 0xD4, 0xB3}},
    {{0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA}},
    {{0xDC, 0xDC, 0xDC, 0xDE, 0xDF, 0xDF, 0xDF, 0xDD}},
    {{0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3}},
    {{0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA}},
};
// clang-format on

namespace {
// Windows are framed with style 0 until a program chooses another; the
// initializers and frame_style_reset both take this.
constexpr uint16_t kStartFrameStyle = 0;
}  // namespace

const FrameSet* current_frame_set = &frame_styles[kStartFrameStyle];
uint16_t current_frame_style = kStartFrameStyle;

void frame_style_reset() {
  current_frame_set = &frame_styles[kStartFrameStyle];
  current_frame_style = kStartFrameStyle;
}

int set_frame_style(int style) {
  const int previous = current_frame_style;
  // A number with no frame set behind it leaves the current set in place.
  if (style >= 0 && style < FRAME_STYLE_COUNT) {
    current_frame_set = &frame_styles[style];
    current_frame_style = static_cast<uint16_t>(style);
  }
  return previous;
}

namespace {

enum FramePart { kTopLeft, kTop, kTopRight, kRight, kBottomRight, kBottom, kBottomLeft, kLeft };

uint8_t frame_char(FramePart part) { return static_cast<uint8_t>(current_frame_set->ch[part] & 0xFF); }

void hrun(int col, int row, int count, uint8_t attr, uint8_t ch) {
  for (int i = 0; i < count; ++i) clip_put_cell(col + i, row, attr, ch);
}

void vrun(int col, int row, int count, uint8_t attr, uint8_t ch) {
  for (int i = 0; i < count; ++i) clip_put_cell(col, row + i, attr, ch);
}

}  // namespace

void frame_draw(int col, int row, int w, int h, uint16_t attr_word) {
  const uint8_t attr = attr_resolve(attr_word);
  clip_put_cell(col, row, attr, frame_char(kTopLeft));
  hrun(col + 1, row, w - 1, attr, frame_char(kTop));
  clip_put_cell(col + w, row, attr, frame_char(kTopRight));
  vrun(col + w, row + 1, h - 1, attr, frame_char(kRight));
  clip_put_cell(col + w, row + h, attr, frame_char(kBottomRight));
  hrun(col + 1, row + h, w - 1, attr, frame_char(kBottom));
  clip_put_cell(col, row + h, attr, frame_char(kBottomLeft));
  vrun(col, row + 1, h - 1, attr, frame_char(kLeft));
}
