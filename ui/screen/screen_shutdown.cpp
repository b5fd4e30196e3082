// Screen shut-down: back to the bare screen, empty and light grey on black.
#include "ui/screen/screen_shutdown.h"

#include "ui/screen/video.h"
#include "ui/screen/window.h"

void screen_shutdown() {
  window_close_all();
  if (window_top) window_top->attr = 7;
  screen_clear();
}
