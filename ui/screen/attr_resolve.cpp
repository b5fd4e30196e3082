// From the attribute word callers pass to the attribute byte that is written.
#include "ui/screen/attr_resolve.h"

#include "ui/screen/video.h"
#include "ui/screen/window.h"

namespace {
constexpr uint8_t kForeground = 0x07;
constexpr uint8_t kBackground = 0x70;
}  // namespace

uint8_t attr_resolve(uint16_t attr_word) {
  uint8_t attr = static_cast<uint8_t>(attr_word & 0xFF);
  if (attr == 0) return static_cast<uint8_t>(attr_current & 0xFF);
  if (monochrome) {
    // A monochrome display knows only white: any colour becomes white, the
    // bright and blink bits stay.
    if (attr & kForeground) attr |= kForeground;
    if (attr & kBackground) attr |= kBackground;
    return attr;
  }
  if ((attr & kBackground) == 0 && (attr_word & ATTR_OWN_BACKGROUND) == 0 && window_top) {
    attr |= window_top->attr & kBackground;
  }
  return attr;
}
