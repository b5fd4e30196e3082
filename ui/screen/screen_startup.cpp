// Screen start-up: the root window, the display's kind, MMMODE, the delay
// calibration and the cursor shape.
#include "ui/screen/screen_startup.h"

#include "platform/host.h"
#include "ui/input/keys/calibrate_delay.h"
#include "ui/input/keys/key_case.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_animation.h"

namespace {

constexpr uint16_t kBlackAndWhiteMode = 2;
// The root window's text limit stays 80 even when the screen is wider.
constexpr int16_t kRootTextLimit = HOST_SCREEN_COLS;

// Allocated at the first start-up and never freed; a second start-up
// starts it afresh instead of leaving the first one behind.
Window* root_window = nullptr;

}  // namespace

void screen_init(ScreenOptions options) {
  if (!root_window) root_window = new Window;
  *root_window = Window{};
  root_window->width = static_cast<int16_t>(screen_cols);
  root_window->height = static_cast<int16_t>(screen_rows);
  root_window->fill = ' ';
  root_window->attr = 7;
  root_window->text_limit = kRootTextLimit;
  window_top = root_window;

  if ((host_equipment_word() & HOST_EQUIPMENT_MONO) == HOST_EQUIPMENT_MONO) {
    video_segment = HOST_SEGMENT_MONO;
    monochrome = 1;
  } else {
    video_segment = HOST_SEGMENT_COLOUR;
    monochrome = 0;
    if (options.black_and_white_mode && (video_get_mode() & 0xFF) == kBlackAndWhiteMode) {
      monochrome = 1;
    }
  }

  if (options.bios_columns) screen_cols = host_bios_columns();

  if (const char* mode = host_getenv("MMMODE")) {
    const int letter = key_upcase(static_cast<unsigned char>(mode[0]));
    if (letter == 'B') {
      monochrome = 1;
    } else if (letter == 'M') {
      monochrome = 1;
      video_segment = HOST_SEGMENT_MONO;
    }
  }

  window_animations = window_animations_wanted(host_getenv("CORVANE_ANIMATION"));
  // Without animations nothing waits, and the measurement would only cost
  // the start its ticks.
  if (window_animations) calibrate_delay();
  cursor_save_shape();
  host_video_show(video_segment);
}
