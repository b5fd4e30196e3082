// Opening and closing windows: placement, shadow, frames, cursor and the
// cells given back.
#include <random>
#include <string>

#include "tests/screen/window_test_support.h"
#include "tests/support/param_names.h"
#include "ui/screen/window_fill.h"

namespace {

// Checks the window stack from outside: a test opens windows on the headless screen, then reads
// back cells, cursor and the Window records linked from window_top. The tables feed parameterised
// tests, where the case holds the arguments and the result wanted. Columns and rows passed to
// window_create are 1-based frame corners, while the headless readers count from 0, so
// expectations shift by one. The last tests work on whole-memory captures instead: what was
// captured before an open must be there again after the matching close. WindowFixture closes
// leftover windows and resets the frame style after each test, so a test may end with windows
// open.
struct PlacementCase {
  const char* name;
  int col, row, width, height;
  uint16_t flags;
  int cursor_col, cursor_row;  // 1-based, before opening
  // Also compared with win->left and win->top as they stand: the interior starts one cell in from
  // the frame, so its 0-based position is the same number as the frame's 1-based one.
  int want_col, want_row;      // 1-based frame corner
  int want_width, want_height;
};

class WindowPlacement : public WindowFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(WindowPlacement, FrameCornerLandsWhereTheRulesPutIt) {
  const PlacementCase& c = GetParam();
  cursor_set(c.cursor_col, c.cursor_row);
  // The low byte of the flags is the frame's attribute, here 0x07; the 7 after the flags is the
  // interior's.
  Window* win = window_create(c.col, c.row, c.width, c.height, c.flags | WIN_NO_ANIMATION | 0x07, 7, ' ');
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->left, c.want_col);  // open: first interior cell, 0-based
  EXPECT_EQ(win->top, c.want_row);
  EXPECT_EQ(win->width, c.want_width);
  EXPECT_EQ(win->height, c.want_height);
  // 0xD5 and 0xBE are the upper left and lower right corners of style 0, the style in force after
  // the fixture's reset. For a corner at column 5 and width 10 they are looked for at 0-based
  // columns 4 and 13.
  EXPECT_EQ(headless_cell_char(c.want_col - 1, c.want_row - 1), 0xD5);
  EXPECT_EQ(headless_cell_char(c.want_col - 2 + c.want_width, c.want_row - 2 + c.want_height), 0xBE);
}

// A frame that would reach column 80 or row 25 is moved until it ends one short of it: width 76 at
// column 5 would end on 80, so it goes to 80 - 76 = 4 and ends on 79. Full width gives 80 - 80 =
// 0, which is raised to 1. Centring halves what is left over: (80 - 38) / 2 = 21 and (25 - 7) / 2
// = 9. Fitting comes after the cursor is taken as the corner, so column 70 with width 20 becomes
// 60.
INSTANTIATE_TEST_SUITE_P(
    Rules, WindowPlacement,
    ::testing::Values(PlacementCase{"fits", 5, 3, 10, 5, 0, 1, 1, 5, 3, 10, 5},
                      PlacementCase{"right_edge_past_screen", 75, 3, 10, 5, 0, 1, 1, 70, 3, 10, 5},
                      PlacementCase{"right_edge_on_last_column", 5, 3, 76, 5, 0, 1, 1, 4, 3, 76, 5},
                      PlacementCase{"full_width", 30, 3, 80, 5, 0, 1, 1, 1, 3, 80, 5},
                      PlacementCase{"bottom_edge_on_last_row", 3, 21, 10, 5, 0, 1, 1, 3, 20, 10, 5},
                      PlacementCase{"bottom_edge_on_row_24", 3, 21, 10, 4, 0, 1, 1, 3, 21, 10, 4},
                      PlacementCase{"zero_position_raised_to_one", 0, 0, 10, 5, 0, 1, 1, 1, 1, 10, 5},
                      PlacementCase{"centred_over_root", 2, 2, 38, 7, WIN_CENTRED, 1, 1, 21, 9, 38, 7},
                      PlacementCase{"at_cursor_then_fitted", 2, 2, 20, 10, WIN_AT_CURSOR, 70, 20, 60, 15, 20, 10},
                      PlacementCase{"at_cursor", 2, 2, 10, 5, WIN_AT_CURSOR, 5, 6, 5, 6, 10, 5},
                      PlacementCase{"centred_wins_over_cursor", 2, 2, 38, 7, WIN_AT_CURSOR | WIN_CENTRED, 5, 6, 21, 9,
                                    38, 7},
                      PlacementCase{"larger_than_screen_shrinks", 4, 4, 100, 30, 0, 1, 1, 1, 1, 80, 25}),
    param_name_by(&PlacementCase::name));

TEST_F(WindowFixture, CentredInTheWindowBeneath) {
  window_create(10, 5, 40, 15, WIN_NO_ANIMATION | 7, 7, ' ');  // interior starts at 0-based (10,5)
  // The position 1,1 is overridden by WIN_CENTRED; the corner comes out at 10 + 10 = 20 and 5 + 5
  // = 10, measured from the outer window and not from the screen.
  Window* inner = window_create(1, 1, 20, 5, WIN_CENTRED | WIN_NO_ANIMATION | 7, 7, ' ');
  EXPECT_EQ(inner->left, 10 + (40 - 20) / 2);
  EXPECT_EQ(inner->top, 5 + (15 - 5) / 2);
}

struct ShadowCase {
  const char* name;
  int col, row, height;
  uint16_t flags;
  int want_shadowed;
};

class ShadowRule : public WindowFixture, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowRule, ShadowOnlyWhereItFits) {
  const ShadowCase& c = GetParam();
  Window* win = window_create(c.col, c.row, 10, c.height, c.flags | WIN_NO_ANIMATION | 7, 7, ' ');
  EXPECT_EQ(win->shadowed, c.want_shadowed);
}

// The shadow needs a free column to the left and a row below that is not the last one. A height of
// 5 from row 19 ends on 23 and shadows row 24; from row 20 it ends on 24 and gets none. From row
// 21 the window is first moved up to 20, so it gets none either.
INSTANTIATE_TEST_SUITE_P(Rules, ShadowRule,
                         ::testing::Values(ShadowCase{"ordinary", 5, 3, 5, WIN_SHADOW, 1},
                                           ShadowCase{"without_the_flag", 5, 3, 5, 0, 0},
                                           ShadowCase{"first_column", 1, 3, 5, WIN_SHADOW, 0},
                                           ShadowCase{"bottom_on_row_23", 5, 19, 5, WIN_SHADOW, 1},
                                           ShadowCase{"bottom_on_row_24", 5, 20, 5, WIN_SHADOW, 0},
                                           ShadowCase{"bottom_on_row_25", 5, 21, 5, WIN_SHADOW, 0}),
                         param_name_by(&ShadowCase::name));

TEST_F(WindowFixture, ShadowFallsToTheLowerLeftInAttributeSeven) {
  // The pattern's characters run from '!' to 'z' and are never a space, so any blank found below
  // was drawn by the window.
  fill_pattern();
  // Frame at 0-based columns 9..28, rows 4..9; blue interior, so a resolved
  // shadow would come out blue.
  window_create(10, 5, 20, 6, WIN_SHADOW | WIN_NO_ANIMATION | 0x0F, 0x17, ' ');
  // The shadow is the frame's box moved one left and one down, to columns 8..27 and rows 5..10;
  // only the part the window leaves uncovered shows, which is column 8 and row 10.
  for (int row = 5; row <= 10; ++row) {
    EXPECT_EQ(headless_cell_char(8, row), ' ') << row;
    EXPECT_EQ(headless_cell_attr(8, row), 7) << row;
  }
  for (int col = 8; col <= 27; ++col) {
    EXPECT_EQ(headless_cell_char(col, 10), ' ') << col;
    EXPECT_EQ(headless_cell_attr(col, 10), 7) << col;
  }
  // These cells lie just outside the shadow, so one that is a cell too long or too wide is caught.
  EXPECT_TRUE(cell_is_pattern(8, 4));    // beside the window's first row
  EXPECT_TRUE(cell_is_pattern(28, 10));  // below its right edge
  EXPECT_TRUE(cell_is_pattern(7, 7));
  EXPECT_TRUE(cell_is_pattern(8, 11));
  EXPECT_EQ(headless_cell_attr(9, 4), 0x1F);  // the frame itself
}

struct FrameStyleCase {
  int style;
  // Clockwise from the upper left corner: corner, top, corner, right, corner, bottom, corner,
  // left.
  uint8_t chars[8];
};

class FrameStyles : public WindowFixture, public ::testing::WithParamInterface<FrameStyleCase> {};

TEST_P(FrameStyles, EveryEdgeAndCornerOfTheBox) {
  const FrameStyleCase& c = GetParam();
  const WindowTemplate tmpl{3, 2, 6, 4, WIN_NO_ANIMATION | 7, 7, ' ', static_cast<uint8_t>(c.style)};
  window_open(tmpl);
  // Frame at 0-based columns 2..7, rows 1..4.
  EXPECT_EQ(headless_cell_char(2, 1), c.chars[0]);
  for (int col = 3; col <= 6; ++col) EXPECT_EQ(headless_cell_char(col, 1), c.chars[1]);
  EXPECT_EQ(headless_cell_char(7, 1), c.chars[2]);
  for (int row = 2; row <= 3; ++row) EXPECT_EQ(headless_cell_char(7, row), c.chars[3]);
  EXPECT_EQ(headless_cell_char(7, 4), c.chars[4]);
  for (int col = 3; col <= 6; ++col) EXPECT_EQ(headless_cell_char(col, 4), c.chars[5]);
  EXPECT_EQ(headless_cell_char(2, 4), c.chars[6]);
  for (int row = 2; row <= 3; ++row) EXPECT_EQ(headless_cell_char(2, row), c.chars[7]);
  EXPECT_EQ(headless_cell_char(3, 2), ' ');
  // The window points into the shared table and holds no copy of the set, so the addresses are
  // compared.
  EXPECT_EQ(window_top->frame, &frame_styles[c.style]);
}

INSTANTIATE_TEST_SUITE_P(AllFive, FrameStyles,
                         ::testing::Values(FrameStyleCase{0, {0xD5, 0xCD, 0xB8, 0xB3, 0xBE, 0xCD, 0xD4, 0xB3}},
                                           FrameStyleCase{1, {0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA}},
                                           FrameStyleCase{2, {0xDC, 0xDC, 0xDC, 0xDE, 0xDF, 0xDF, 0xDF, 0xDD}},
                                           FrameStyleCase{3, {0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3}},
                                           FrameStyleCase{4, {0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA}}),
                         [](const ::testing::TestParamInfo<FrameStyleCase>& tested) {
                           // The case has no name member for param_name_by to read, so the style
                           // number makes the name, as in style_3.
                           return "style_" + std::to_string(tested.param.style);
                         });

TEST_F(WindowFixture, FrameStyleSelection) {
  // The return value is the style that was current before the call, so 0 here and 3 from the calls
  // further down.
  EXPECT_EQ(set_frame_style(3), 0);
  EXPECT_EQ(current_frame_set, &frame_styles[3]);
  // A style named in a template serves that window alone; the current style stays 3.
  window_open(WindowTemplate{3, 2, 6, 4, WIN_NO_ANIMATION | 7, 7, ' ', 1});
  EXPECT_EQ(current_frame_style, 3);
  EXPECT_EQ(current_frame_set, &frame_styles[3]);
  // A number with no set behind it changes nothing.
  EXPECT_EQ(set_frame_style(9), 3);
  // Getting 3 back once more also shows that the call with 9 left the style alone.
  EXPECT_EQ(set_frame_style(-1), 3);
  EXPECT_EQ(current_frame_set, &frame_styles[3]);
  // Style 7 has no set, so the window falls back to the current style: 0xDA is the upper left
  // corner of style 3.
  window_open(WindowTemplate{20, 2, 6, 4, WIN_NO_ANIMATION | 7, 7, ' ', 7});
  EXPECT_EQ(headless_cell_char(19, 1), 0xDA);
  EXPECT_EQ(current_frame_style, 3);
}

struct FrameAttrCase {
  const char* name;
  uint16_t mono;
  uint16_t flags;
  uint8_t attr;
  uint8_t want_frame, want_interior;
};

class FrameAttribute : public WindowFixture, public ::testing::WithParamInterface<FrameAttrCase> {};

TEST_P(FrameAttribute, FrameAndInteriorBytes) {
  const FrameAttrCase& c = GetParam();
  monochrome = c.mono;
  window_create(5, 5, 10, 5, c.flags | WIN_NO_ANIMATION, c.attr, 0xB0);
  // The frame covers 0-based columns 4..13 and rows 4..8, so this is its corner and the next a
  // cell of its bottom edge. The interior is 5..12 by 5..7, read at its first and last cells.
  EXPECT_EQ(headless_cell_attr(4, 4), c.want_frame);
  EXPECT_EQ(headless_cell_attr(8, 8), c.want_frame);
  EXPECT_EQ(headless_cell_char(5, 5), 0xB0);
  EXPECT_EQ(headless_cell_attr(5, 5), c.want_interior);
  EXPECT_EQ(headless_cell_attr(12, 7), c.want_interior);
}

// A frame attribute with background 0 borrows the interior's background: 0x0F over 0x17 gives
// 0x1F. WIN_WIDE_TEXT turns that off, and a background of its own, as in 0x4E, is kept. An
// interior attribute of 0 is filled in as 7.
INSTANTIATE_TEST_SUITE_P(Cases, FrameAttribute,
                         ::testing::Values(FrameAttrCase{"takes_interior_background", 0, 0x0F, 0x17, 0x1F, 0x17},
                                           FrameAttrCase{"wide_text_keeps_black", 0, WIN_WIDE_TEXT | 0x0F, 0x17, 0x0F,
                                                         0x17},
                                           FrameAttrCase{"own_background", 0, 0x4E, 0x17, 0x4E, 0x17},
                                           FrameAttrCase{"interior_zero_fills_in_seven", 0, 0x0F, 0x00, 0x0F, 0x07},
                                           FrameAttrCase{"monochrome_frame", 1, 0x17, 0x17, 0x77, 0x17}),
                         param_name_by(&FrameAttrCase::name));

TEST_F(WindowFixture, TextLimitAndCursorOfANewWindow) {
  cursor_set(33, 12);
  Window* win = window_create(10, 5, 20, 6, WIN_NO_ANIMATION | 7, 7, ' ');
  // The limit is the 1-based column of the right frame edge, 10 + 20 - 1 = 29; with WIN_WIDE_TEXT
  // it is the screen's width instead.
  EXPECT_EQ(win->text_limit, 29);
  EXPECT_EQ(win->old_cursor_col, 33);
  EXPECT_EQ(win->old_cursor_row, 12);
  int col = 0, row = 0;
  headless_cursor(&col, &row);
  EXPECT_EQ(col, 10);  // first interior cell, 0-based
  EXPECT_EQ(row, 5);
  Window* wide = window_create(10, 5, 20, 6, WIN_WIDE_TEXT | WIN_NO_ANIMATION | 7, 7, ' ');
  EXPECT_EQ(wide->text_limit, 80);
  EXPECT_EQ(wide->below, win);
  EXPECT_EQ(win->above, wide);
  window_close();
  EXPECT_EQ(win->above, nullptr);
  EXPECT_EQ(window_top, win);
}

TEST_F(WindowFixture, StdWindowTakesTheStandardColours) {
  std_window_attr = 0x1E;
  std_window_fill = 0xB1;
  window_create_std(5, 5, 10, 5, WIN_NO_ANIMATION | 7);
  EXPECT_EQ(window_top->attr, 0x1E);
  EXPECT_EQ(headless_cell_char(6, 6), 0xB1);
  EXPECT_EQ(headless_cell_attr(6, 6), 0x1E);
}

TEST_F(WindowFixture, CloseWithOnlyTheRootLeftChangesNothing) {
  fill_pattern();
  cursor_set(40, 12);
  Window* root = window_top;
  const ScreenCapture before = screen_capture(CaptureMemory::Whole);
  window_close();
  window_close_all();
  EXPECT_EQ(window_top, root);
  EXPECT_TRUE(same_screen(before, screen_capture(CaptureMemory::Whole)));
}

TEST_F(WindowFixture, CloseAllEmptiesTheStack) {
  fill_pattern();
  cursor_set(7, 8);
  const ScreenCapture before = screen_capture(CaptureMemory::Whole);
  Window* root = window_top;
  // The frames overlap, so each window's saved background holds parts of those beneath it, and
  // only closing from the top down restores the pattern. WIN_NO_ANIMATION is left out, so the
  // animated path has to clean up after itself as well.
  for (int i = 0; i < 4; ++i) window_create(3 + 5 * i, 2 + 3 * i, 30, 8, WIN_SHADOW | WIN_ZOOM | 0x1F, 0x17, ' ');
  window_close_all();
  EXPECT_EQ(window_top, root);
  EXPECT_EQ(root->above, nullptr);
  EXPECT_TRUE(same_screen(before, screen_capture(CaptureMemory::Whole)));
}

// Draws only inside the top window's interior, as dialogs do, so that
// every window's background stays valid.
void scribble(std::mt19937& rng, const Window* win) {
  const int inner_w = win->width - 2;
  const int inner_h = win->height - 2;
  // A window two cells wide or high is all frame; the distributions below would get the range
  // 1..0, which is undefined.
  if (inner_w < 1 || inner_h < 1) return;
  std::uniform_int_distribution<int> col(1, inner_w);
  std::uniform_int_distribution<int> row(1, inner_h);
  const int c = col(rng);
  const int r = row(rng);
  // The last argument is the number of cells from c to the interior's right edge: with inner_w 8
  // and c 3 it is 6, for columns 3..8.
  window_put_text_clip(c, r, static_cast<uint16_t>(rng() & 0xFF), "\1Scribble\2 text", inner_w - c + 1);
  window_blank(col(rng), row(rng), static_cast<int>(rng() % 100));
  window_set_cursor(col(rng), row(rng));
  if (rng() % 2) {
    std::string title(static_cast<std::size_t>(std::min(inner_w, 6)), 'T');
    window_set_title(title.c_str());
  }
}

TEST_F(WindowFixture, AnySequenceOfOpensAndClosesGivesBackTheScreen) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    // A seed gives the same generator sequence on every run, and the trace names the seed of a
    // failure, so that it can be replayed.
    std::mt19937 rng(seed);
    fill_pattern();
    cursor_set(1 + static_cast<int>(rng() % 80), 1 + static_cast<int>(rng() % 25));
    // Runs parallel to the window stack: back() is the screen just before the top window was
    // opened, and the size is the number of windows above the root.
    std::vector<ScreenCapture> before;
    const uint16_t flag_bits[] = {WIN_NO_ANIMATION, WIN_AT_CURSOR, WIN_CENTRED, WIN_ZOOM, WIN_WIDE_TEXT, WIN_SHADOW};
    for (int step = 0; step < 60; ++step) {
      // Opens when only the root is left, closes at eight windows, and in between opens two times
      // out of three.
      const bool open = before.empty() || (before.size() < 8 && rng() % 3 != 0);
      if (open) {
        uint16_t flags = static_cast<uint16_t>(rng() & 0xFF);
        for (uint16_t bit : flag_bits) {
          if (rng() % 2) flags |= bit;
        }
        set_frame_style(static_cast<int>(rng() % 5));
        // Taken after earlier scribbles and before the open, so what was drawn in the window
        // beneath counts as background to give back.
        before.push_back(screen_capture(CaptureMemory::Whole));
        // Columns reach 89, rows 29, widths 85 and heights 29, so that the moving and shrinking to
        // fit are exercised too.
        const Window* win = window_create(static_cast<int>(rng() % 90), static_cast<int>(rng() % 30),
                                          2 + static_cast<int>(rng() % 84), 2 + static_cast<int>(rng() % 28), flags,
                                          static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()));
        ASSERT_NE(win, nullptr);
        scribble(rng, win);
      } else {
        window_close();
        // ASSERT leaves the whole test at the first mismatch; the windows still open are closed by
        // the fixture's TearDown.
        ASSERT_TRUE(same_screen(before.back(), screen_capture(CaptureMemory::Whole)))
            << "after closing at depth " << before.size();
        before.pop_back();
        // Drawing again in the uncovered window shows that it is usable and must not disturb its
        // own saved background. The root is left out, since no later close would take the drawing
        // back.
        if (!before.empty()) scribble(rng, window_top);
      }
    }
    window_close_all();
    // With windows still open, closing them all must lead straight back to the screen before the
    // lowest one; with none open, the last close has been compared already.
    if (!before.empty()) {
      EXPECT_TRUE(same_screen(before.front(), screen_capture(CaptureMemory::Whole)));
    }
  }
}

}  // namespace
