// The explode, implode and zoom animations: what they leave on the screen
// and how many boxes they show (each box is one busy wait).
#include <string>

#include "tests/screen/window_test_support.h"
#include "tests/support/param_names.h"
#include "ui/screen/window_animation.h"

namespace {

struct FinalScreenCase {
  const char* name;
  uint16_t flags;
};

class AnimatedOpen : public WindowFixture, public ::testing::WithParamInterface<FinalScreenCase> {};

// Whatever the animation drew, the opened window looks exactly like one
// opened without it, and closing gives back the screen.
TEST_P(AnimatedOpen, EndsLikeAnOpenWithoutAnimation) {
  const uint16_t flags = GetParam().flags;
  fill_pattern();
  cursor_set(66, 3);
  attr_current = 0x4D;
  const ScreenCapture start = screen_capture(CaptureMemory::Whole);

  window_create(12, 6, 30, 11, static_cast<uint16_t>((flags & WIN_SHADOW) | WIN_NO_ANIMATION | 0x1E), 0x17, 0xB0);
  const ScreenCapture plain = screen_capture(CaptureMemory::Whole);
  window_close();
  ASSERT_TRUE(same_screen(start, screen_capture(CaptureMemory::Whole)));

  window_create(12, 6, 30, 11, static_cast<uint16_t>(flags | 0x1E), 0x17, 0xB0);
  EXPECT_TRUE(same_screen(plain, screen_capture(CaptureMemory::Whole)));
  window_close();
  EXPECT_TRUE(same_screen(start, screen_capture(CaptureMemory::Whole)));
  EXPECT_GT(headless_waited_rounds(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnimatedOpen,
                         ::testing::Values(FinalScreenCase{"explode", 0},
                                           FinalScreenCase{"explode_shadowed", WIN_SHADOW},
                                           FinalScreenCase{"zoom", WIN_ZOOM},
                                           FinalScreenCase{"zoom_shadowed", WIN_ZOOM | WIN_SHADOW}),
                         param_name_by(&FinalScreenCase::name));

struct BoxCountCase {
  int width, height;
  int explode_boxes, implode_boxes;
};

class ExplodeImplodeBoxes : public WindowFixture, public ::testing::WithParamInterface<BoxCountCase> {};

TEST_P(ExplodeImplodeBoxes, OneWaitPerBox) {
  const BoxCountCase& c = GetParam();
  window_create(2, 2, c.width, c.height, 0x07, 7, ' ');
  EXPECT_EQ(headless_waited_rounds(), static_cast<uint64_t>(c.explode_boxes) * 999);
  window_close();
  EXPECT_EQ(headless_waited_rounds(),
            static_cast<uint64_t>(c.explode_boxes) * 999 + static_cast<uint64_t>(c.implode_boxes) * 1000);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExplodeImplodeBoxes,
                         ::testing::Values(BoxCountCase{7, 3, 0, 0},   // too small for either phase
                                           BoxCountCase{8, 4, 2, 1},   // one box of each phase
                                           BoxCountCase{40, 2, 0, 0},  // no room for the three-row boxes
                                           BoxCountCase{20, 7, 6, 5}, BoxCountCase{12, 10, 6, 5},
                                           BoxCountCase{80, 25, 30, 29}),
                         [](const ::testing::TestParamInfo<BoxCountCase>& tested) {
                           return std::to_string(tested.param.width) + "_by_" + std::to_string(tested.param.height);
                         });

TEST_F(WindowFixture, TwoRowWindowLeavesTheRowBelowAlone) {
  fill_pattern();
  const ScreenCapture before = screen_capture(CaptureMemory::Whole);
  window_create(10, 10, 40, 2, 0x0E, 7, ' ');
  for (int col = 0; col < 80; ++col) {
    EXPECT_TRUE(cell_is_pattern(col, 8)) << col;
    EXPECT_TRUE(cell_is_pattern(col, 11)) << col;
  }
  window_close();
  EXPECT_TRUE(same_screen(before, screen_capture(CaptureMemory::Whole)));
}

TEST_F(WindowFixture, NoAnimationFlagWaitsNowhere) {
  window_create(2, 2, 40, 12, WIN_NO_ANIMATION | WIN_SHADOW | 7, 7, ' ');
  window_close();
  EXPECT_EQ(headless_waited_rounds(), 0u);
}

TEST_F(WindowFixture, ExplodeLeavesItsTrailInsideTheRectangle) {
  attr_current = 0x03;
  Window win{};
  win.left = 11;  // first interior cell: the frame is at (10, 5)
  win.top = 6;
  win.width = 20;
  win.height = 7;
  win.flags = 0x0E;
  window_explode(&win);
  // Middle row 8, centre column 20; the last horizontal box spans columns
  // 12 to 28, and the row of black spaces runs from column 11 for 17 cells.
  for (int col = 11; col <= 27; ++col) {
    EXPECT_EQ(headless_cell_char(col, 8), ' ') << col;
    EXPECT_EQ(headless_cell_attr(col, 8), 0) << col;
  }
  EXPECT_EQ(headless_cell_char(28, 8), 0xB3);
  EXPECT_EQ(headless_cell_attr(28, 8), 0x03);  // redrawn in the text attribute
  // The last vertical box (rows 6 to 10) and the first (rows 7 to 9),
  // redrawn in the text attribute.
  for (int row : {6, 7, 9, 10}) {
    EXPECT_EQ(headless_cell_char(15, row), 0xCD) << row;
    EXPECT_EQ(headless_cell_attr(15, row), 0x03) << row;
  }
  // The whole box in the frame attribute.
  EXPECT_EQ(headless_cell_char(10, 5), 0xD5);
  EXPECT_EQ(headless_cell_attr(10, 5), 0x0E);
  EXPECT_EQ(headless_cell_char(29, 11), 0xBE);
  EXPECT_EQ(headless_cell_char(10, 8), 0xB3);
  EXPECT_EQ(headless_cell_attr(10, 8), 0x0E);
  EXPECT_EQ(headless_cell_char(9, 8), 0);
  EXPECT_EQ(headless_cell_char(30, 8), 0);
  EXPECT_EQ(headless_waited_rounds(), 6u * 999);
}

// The closing animation's partial restores put each saved cell back on its
// own screen cell, also with the shadow column at the front of the buffer.
TEST_F(WindowFixture, ImplodeRestoresRowsInPlaceWithAShadow) {
  fill_pattern();
  Window* win = window_create(11, 6, 20, 9, WIN_NO_ANIMATION | WIN_SHADOW | 0x0E, 0x17, ' ');
  ASSERT_EQ(win->shadowed, 1);
  window_implode(win);
  // Frame rows 5 to 13, middle row 9: all but rows 8 to 10 are back.
  for (int row = 5; row <= 13; ++row) {
    if (row >= 8 && row <= 10) continue;
    for (int col = 10; col <= 29; ++col) EXPECT_TRUE(cell_is_pattern(col, row)) << col << "," << row;
  }
  // The two 3 x 3 blocks of the smallest horizontal box (n = 2, x = 16):
  // window columns 4 to 6 and 13 to 15.
  for (int row = 8; row <= 10; ++row) {
    for (int col : {14, 15, 16, 23, 24, 25}) EXPECT_TRUE(cell_is_pattern(col, row)) << col << "," << row;
  }
  // The shadow is not touched by the partial restores.
  EXPECT_EQ(headless_cell_attr(9, 10), 7);
  window_close();
}

struct ZoomCase {
  int steps;
  int boxes;
};

class ZoomBoxes : public WindowFixture, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomBoxes, ShowsAtMostTenBoxesAndLeavesTheScreen) {
  const ZoomCase& c = GetParam();
  fill_pattern();
  const ScreenCapture before = screen_capture(CaptureMemory::Whole);
  window_zoom(0, 5, 2, 2, c.steps, 5, 2, 2, 0x0E);
  EXPECT_EQ(headless_waited_rounds(), static_cast<uint64_t>(c.boxes) * 3999);
  EXPECT_TRUE(same_screen(before, screen_capture(CaptureMemory::Whole)));
}

INSTANTIATE_TEST_SUITE_P(Steps, ZoomBoxes,
                         ::testing::Values(ZoomCase{0, 0}, ZoomCase{1, 0}, ZoomCase{2, 1}, ZoomCase{5, 4},
                                           ZoomCase{9, 8}, ZoomCase{10, 5}, ZoomCase{30, 8}, ZoomCase{60, 9},
                                           ZoomCase{78, 10}),
                         [](const ::testing::TestParamInfo<ZoomCase>& tested) {
                           return "steps_" + std::to_string(tested.param.steps);
                         });

TEST_F(WindowFixture, ZoomStepsCountTheLongestChange) {
  // Growing from 2 x 2 to 40 x 12 while moving 3 columns: 38 steps, a box
  // every fourth step.
  fill_pattern();
  const ScreenCapture before = screen_capture(CaptureMemory::Whole);
  window_zoom(30, 10, 2, 2, 27, 8, 40, 12, 0x0E);
  EXPECT_EQ(headless_waited_rounds(), 10u * 3999);
  EXPECT_TRUE(same_screen(before, screen_capture(CaptureMemory::Whole)));
}

TEST_F(WindowFixture, ZoomWindowTravelsFromTheCursor) {
  cursor_set(1, 1);
  window_create(31, 6, 20, 10, WIN_ZOOM | 0x07, 7, ' ');
  EXPECT_EQ(headless_waited_rounds(), 10u * 3999);  // 29 steps
  window_close();
  EXPECT_EQ(headless_waited_rounds(), 20u * 3999);
}

TEST_F(WindowFixture, ZoomWindowRightBelowTheCursorNeedsNoSteps) {
  cursor_set(10, 10);
  fill_pattern();
  const ScreenCapture before = screen_capture(CaptureMemory::Whole);
  window_create(11, 11, 3, 3, WIN_ZOOM | 0x07, 7, ' ');
  window_close();
  EXPECT_EQ(headless_waited_rounds(), 0u);
  EXPECT_TRUE(same_screen(before, screen_capture(CaptureMemory::Whole)));
}

TEST_F(WindowFixture, ZoomFromTheLastCellStaysOnTheScreen) {
  fill_pattern();
  cursor_set(80, 25);
  const ScreenCapture before = screen_capture(CaptureMemory::Whole);
  window_create(20, 5, 30, 10, WIN_ZOOM | WIN_SHADOW | 0x07, 7, ' ');
  window_close();
  EXPECT_TRUE(same_screen(before, screen_capture(CaptureMemory::Whole)));
}

struct WaitCase {
  const char* name;
  uint16_t delay;
  uint16_t flags;
  uint64_t rounds;  // a 20 x 7 window opened and closed
};

class SixteenBitWaits : public WindowFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(SixteenBitWaits, CountsWrapAt65536) {
  const WaitCase& c = GetParam();
  delay_count = c.delay;
  cursor_set(1, 1);
  window_create(31, 6, 20, 7, static_cast<uint16_t>(c.flags | 7), 7, ' ');
  window_close();
  EXPECT_EQ(headless_waited_rounds(), c.rounds);
}

INSTANTIATE_TEST_SUITE_P(Delays, SixteenBitWaits,
                         // 20 x 7: explode 6 boxes, implode 5; the zoom from (1,1) to (30,5,19,6)
                         // takes 29 steps, 10 boxes each way.
                         ::testing::Values(WaitCase{"explode_implode_zero_delay", 0, 0, 6u * 65535 + 5u * 0},
                                           WaitCase{"explode_implode", 300, 0, 6u * 299 + 5u * 300},
                                           WaitCase{"zoom_product_wraps_to_3", 0x4001, WIN_ZOOM, 20u * 3},
                                           WaitCase{"zoom_product_wraps_to_ffff", 0x4000, WIN_ZOOM, 20u * 0xFFFF},
                                           WaitCase{"zoom_zero_delay", 0, WIN_ZOOM, 20u * 0xFFFF}),
                         param_name_by(&WaitCase::name));

}  // namespace
