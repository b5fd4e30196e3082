// Screen start-up: the root window, the display's kind, MMMODE, the delay
// calibration and the cursor shape.
#pragma once

// What start-up asks of the BIOS beyond the equipment word; each program
// sets the ones it wants.
struct ScreenOptions {
  // Video mode 2 (80 x 25 black and white on a colour adapter) counts as a
  // monochrome display.
  bool black_and_white_mode = false;
  // screen_cols is the BIOS's current column count; the root window keeps
  // the width it was given.
  bool bios_columns = false;
};

// Called once before anything is drawn.
void screen_init(ScreenOptions options = {});
