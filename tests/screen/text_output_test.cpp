// Text, blanks, lines and titles inside windows and on the bare screen.
#include <string>

#include "tests/screen/window_test_support.h"
#include "tests/support/param_names.h"
#include "ui/screen/window_fill.h"

namespace {

// Window frame at 1-based column 10, row 5: interior from 0-based (10,5).
constexpr int kLeft = 10;
// Since the frame is counted from 1 and the cells from 0, interior column c lies at screen column
// kLeft + c - 1 and the right frame at kLeft + width - 2. For a width of 40 that is an interior of
// 38 cells, 10 to 47, and a frame at 48.
constexpr int kTop = 5;

// The default fill is a dot rather than a space, so that cells nobody wrote can be told from
// written blanks. The 7 in the flags is the frame's attribute; extra adds further window options.
Window* open_plain(int width, int height = 8, uint16_t extra = 0, uint8_t attr = 7, uint8_t fill = '.') {
  return window_create(kLeft, kTop, width, height, static_cast<uint16_t>(WIN_NO_ANIMATION | 7 | extra), attr, fill);
}

// The 0-based screen columns of row `row` that hold `ch`.
std::pair<int, int> run_of(char ch, int row) {
  const std::string text = headless_row_text(row);
  const auto first = text.find(ch);
  if (first == std::string::npos) return {-1, 0};
  // The length runs from the first to the last match and does not look for gaps, so it equals the
  // number of written cells only where the run is unbroken.
  const auto last = text.find_last_of(ch);
  return {static_cast<int>(first), static_cast<int>(last - first + 1)};
}

// The expected cells are given as screen columns, the requested column as a window column counted
// from 1.
struct PlaceCase {
  const char* name;
  int width;
  uint16_t attr_word;
  int col;
  int length;      // visible characters, all 'x'
  int want_first;  // 0-based screen column of the first written cell
  int want_cells;
};

class TextPlacement : public WindowFixture, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(TextPlacement, StartAndLength) {
  const PlaceCase& c = GetParam();
  open_plain(c.width);
  const std::string text(static_cast<std::size_t>(c.length), 'x');
  // Adding 0x0E keeps the low byte from being zero, which would mean the attribute of the previous
  // output.
  window_put_text(c.col, 1, static_cast<uint16_t>(c.attr_word | 0x0E), text.c_str());
  const auto [first, cells] = run_of('x', kTop);
  EXPECT_EQ(first, c.want_first);
  EXPECT_EQ(cells, c.want_cells);
  EXPECT_EQ(headless_cell_char(kLeft + c.width - 2, kTop - 1 + 1), 0xB3);  // right frame intact
  int col = 0, row = 0;
  headless_cursor(&col, &row);
  // The cursor is left just behind the last cell written, also when the text was cut: five
  // characters from column 10 leave it at 15.
  EXPECT_EQ(col, c.want_first + c.want_cells);
  EXPECT_EQ(row, kTop);
}

// A width of 40 leaves 38 cells. Text from column 30 keeps 38 - 29 = 9 of its 20 characters. Right
// alignment starts 5 characters at offset 38 - 5 = 33 and centring starts 10 at (38 - 10) / 2 =
// 14, both without regard to the column passed. With 39 cells the half is rounded down to 14
// again. When both alignment bits are set, the column counts as usual.
INSTANTIATE_TEST_SUITE_P(Cases, TextPlacement,
                         ::testing::Values(PlaceCase{"at_column_one", 40, 0, 1, 5, kLeft, 5},
                                           PlaceCase{"at_column_seven", 40, 0, 7, 5, kLeft + 6, 5},
                                           PlaceCase{"fills_interior", 40, 0, 1, 38, kLeft, 38},
                                           PlaceCase{"cut_at_text_limit", 40, 0, 1, 39, kLeft, 38},
                                           PlaceCase{"cut_from_the_middle", 40, 0, 30, 20, kLeft + 29, 9},
                                           PlaceCase{"right_aligned", 40, ATTR_RIGHT, 99, 5, kLeft + 33, 5},
                                           PlaceCase{"right_aligned_full", 40, ATTR_RIGHT, 5, 38, kLeft, 38},
                                           PlaceCase{"centred_full", 40, ATTR_CENTRE, 5, 38, kLeft, 38},
                                           PlaceCase{"centred_even", 40, ATTR_CENTRE, 5, 10, kLeft + 14, 10},
                                           PlaceCase{"centred_odd", 41, ATTR_CENTRE, 5, 10, kLeft + 14, 10},
                                           PlaceCase{"both_bits_neither_applies", 40, ATTR_RIGHT | ATTR_CENTRE, 3, 5,
                                                     kLeft + 2, 5}),
                         param_name_by(&PlaceCase::name));

// An odd remainder puts the spare cell on the right: 39 - 10 = 29 splits into 14 and 15.
TEST_F(WindowFixture, CentredRightOfTheInteriorLeavesFifteen) {
  open_plain(41);
  window_put_text(1, 2, ATTR_CENTRE | 7, "0123456789");
  // 14 fill cells on the left, 15 on the right.
  EXPECT_EQ(headless_row_text(kTop + 1).substr(kLeft, 39), std::string(14, '.') + "0123456789" + std::string(15, '.'));
}

TEST_F(WindowFixture, ToggleBytesTakeNoCellWhenAligning) {
  open_plain(40);
  // Byte 1 switches the bright bit on and then off, so A and B get 0x0F and C gets 0x07. Three
  // visible characters start at offset 38 - 3 = 35; counting the toggles would have moved them to
  // 33.
  window_put_text(1, 1, ATTR_RIGHT | 0x07, "\1AB\1C");
  EXPECT_EQ(headless_row_text(kTop).substr(kLeft + 35, 3), "ABC");
  EXPECT_EQ(headless_cell_attr(kLeft + 35, kTop), 0x0F);
  EXPECT_EQ(headless_cell_attr(kLeft + 37, kTop), 0x07);
  EXPECT_EQ(headless_cell_char(kLeft + 38, kTop), 0xB3);
}

TEST_F(WindowFixture, TextSetsTheCurrentAttributeFirst) {
  open_plain(40, 8, 0, 0x17);
  window_put_text(1, 1, 0x0E, "one");
  // The resolved byte is what is remembered, not the word 0x0E, so the next call with a low byte
  // of zero gets the blue background too.
  EXPECT_EQ(attr_current, 0x1E);
  EXPECT_EQ(headless_cell_attr(kLeft, kTop), 0x1E);
  window_put_text(1, 2, 0x0600, "two");  // low byte 0: the previous output's attribute, not aligned
  EXPECT_EQ(headless_cell_attr(kLeft, kTop + 1), 0x1E);
  EXPECT_EQ(headless_row_text(kTop + 1).substr(kLeft, 3), "two");
}

// Window positions count from the frame, so 0 is the frame itself. The screen column is left + col
// - 1: column 1 gives 10 and column 0 gives 9.
TEST_F(WindowFixture, FirstInteriorCellIsOneOne) {
  window_create(10, 5, 20, 6, WIN_NO_ANIMATION | 7, 7, ' ');
  window_put_text(1, 1, 7, "A");
  EXPECT_EQ(headless_cell_char(10, 5), 'A');  // 1-based column 11, row 6
  window_put_text(0, 0, 7, "B");              // the top-left corner
  EXPECT_EQ(headless_cell_char(9, 4), 'B');
}

// The count passed by the caller is the limit here. Column 15 of an 18-cell interior leaves 4
// cells, yet 8 are written, over the frame at kLeft + 18 and beyond. The cursor ends at kLeft + 14
// + 8.
TEST_F(WindowFixture, ClipVariantIgnoresTheTextLimit) {
  open_plain(20);
  window_put_text_clip(15, 1, 7, "abcdefghij", 3);
  EXPECT_EQ(headless_row_text(kTop).substr(kLeft + 14, 4), "abc.");
  window_put_text_clip(15, 2, 7, "abcdefghij", 8);  // runs over the right frame
  EXPECT_EQ(headless_row_text(kTop + 1).substr(kLeft + 14, 9), "abcdefgh ");
  int col = 0, row = 0;
  headless_cursor(&col, &row);
  EXPECT_EQ(col, kLeft + 22);
}

// With this option the text is no longer held by the 20-column window but by the screen: 90
// characters from column 10 are cut to 69, across the right frame.
TEST_F(WindowFixture, WideTextRunsToColumnSeventyNine) {
  open_plain(20, 8, WIN_WIDE_TEXT);
  window_put_text(1, 1, 7, std::string(90, 'w').c_str());
  const auto [first, cells] = run_of('w', kTop);
  EXPECT_EQ(first, kLeft);
  EXPECT_EQ(first + cells, 79);  // 1-based column 79 is the last written
}

// The same placements through two routes, the root window and the direct screen call, which must
// agree on where text starts and ends.
struct BareCase {
  const char* name;
  bool via_screen;  // screen_put_text, else window_put_text on the root window
  uint16_t attr_word;
  int col;
  int length;
  int want_first, want_cells;
};

class BareScreenText : public WindowFixture, public ::testing::WithParamInterface<BareCase> {};

TEST_P(BareScreenText, StartAndLength) {
  const BareCase& c = GetParam();
  const std::string text(static_cast<std::size_t>(c.length), 'x');
  if (c.via_screen) {
    screen_put_text(c.col, 3, static_cast<uint16_t>(c.attr_word | 7), text.c_str());
  } else {
    window_put_text(c.col, 3, static_cast<uint16_t>(c.attr_word | 7), text.c_str());
  }
  // Row 3 of the call is screen row 2, as both routes count from 1.
  const auto [first, cells] = run_of('x', 2);
  EXPECT_EQ(first, c.want_first);
  EXPECT_EQ(cells, c.want_cells);
}

// Alignment works within 78 columns, as if a frame were there: 78 - 4 = 74 for right and (78 - 10)
// / 2 = 34 for centred. Plain text may go one column further, to column 79, so column 70 leaves 10
// cells and column 75 leaves 5.
INSTANTIATE_TEST_SUITE_P(Cases, BareScreenText,
                         ::testing::Values(BareCase{"root_plain", false, 0, 5, 4, 4, 4},
                                           BareCase{"root_right_ends_on_78", false, ATTR_RIGHT, 1, 4, 74, 4},
                                           BareCase{"root_centred", false, ATTR_CENTRE, 1, 10, 34, 10},
                                           BareCase{"root_cut_at_79", false, 0, 70, 20, 69, 10},
                                           BareCase{"screen_plain", true, 0, 5, 4, 4, 4},
                                           BareCase{"screen_right_ends_on_78", true, ATTR_RIGHT, 1, 4, 74, 4},
                                           BareCase{"screen_centred", true, ATTR_CENTRE, 1, 10, 34, 10},
                                           BareCase{"screen_limited_by_width", true, 0, 75, 10, 74, 5}),
                         param_name_by(&BareCase::name));

TEST_F(WindowFixture, ScreenTextIgnoresTheOpenWindow) {
  open_plain(20, 8, 0, 0x17);
  // The position is counted from the screen's corner, not the window's, although the window on top
  // still supplies the blue background.
  screen_put_text(1, 1, 0x0E, "top");
  EXPECT_EQ(headless_row_text(0).substr(0, 3), "top");
  EXPECT_EQ(headless_cell_attr(0, 0), 0x1E);  // but takes its background
}

TEST_F(WindowFixture, FormattedOutputIsCutAt79Bytes) {
  // Toggle bytes count in the buffer but take no cell, so the cut shows
  // well inside the line: 79 bytes of "x\1" pairs are 40 cells.
  std::string pairs;
  for (int i = 0; i < 50; ++i) pairs += "x\1";
  // Uncut, the fifty pairs would fill 50 cells. Both formatting calls must stop at the same byte.
  screen_printf(1, 2, 7, "%s", pairs.c_str());
  EXPECT_EQ(run_of('x', 1), std::make_pair(0, 40));
  window_printf(1, 4, 7, "%s", pairs.c_str());
  EXPECT_EQ(run_of('x', 3), std::make_pair(0, 40));
  window_printf(1, 6, 7, "%d-%s", 42, "ok");
  EXPECT_EQ(headless_row_text(5).substr(0, 6), "42-ok ");
}

TEST_F(WindowFixture, FormattedOutputInAWindow) {
  open_plain(40);
  // The column 0 is ignored because of the right alignment, and the three digits end directly
  // before the frame.
  window_printf(0, 2, ATTR_RIGHT | 7, "%03d", 7);
  EXPECT_EQ(headless_row_text(kTop + 1).substr(kLeft + 35, 4), "007\xB3");
}

TEST_F(WindowFixture, PutLinesStopsAtTheNullEntry) {
  open_plain(40);
  const char* const lines[] = {"first", "second", nullptr, "never"};
  // Entries go on successive rows from row 3, all at column 2. Text behind the null entry must not
  // be reached.
  window_put_lines(2, 3, 7, lines);
  EXPECT_EQ(headless_row_text(kTop + 2).substr(kLeft + 1, 6), "first.");
  EXPECT_EQ(headless_row_text(kTop + 3).substr(kLeft + 1, 6), "second");
  EXPECT_EQ(headless_row_text(kTop + 4).substr(kLeft, 38), std::string(38, '.'));
  // A list that starts with the null entry draws nothing at all.
  const char* const empty[] = {nullptr, "never"};
  const ScreenCapture before = screen_capture(CaptureMemory::Whole);
  window_put_lines(2, 3, 7, empty);
  EXPECT_TRUE(same_screen(before, screen_capture(CaptureMemory::Whole)));
}

TEST_F(WindowFixture, TitleReplacesAnOlderLongerOne) {
  open_plain(20, 8, 0, 0x17);              // frame attribute 7 over blue: 0x17
  window_set_title("ABCDEFGHIJKLMNOPQR");  // exactly between the corners
  // The literal is split after \xD5 because a hex escape takes in all hex digits that follow it,
  // and A to F are such digits.
  EXPECT_EQ(headless_row_text(kTop - 1).substr(kLeft - 1, 20),
            "\xD5"
            "ABCDEFGHIJKLMNOPQR"
            "\xB8");
  EXPECT_EQ(headless_cell_attr(kLeft, kTop - 1), 0x1F);  // attr_bright over the window's blue
  window_set_title(" Hi ");
  // The edge is drawn again before the title, or the ends of the longer one would remain. Four
  // characters in 18 cells leave (18 - 4) / 2 = 7 edge cells on either side.
  EXPECT_EQ(headless_row_text(kTop - 1).substr(kLeft - 1, 20),
            "\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xCD Hi \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
  // This cell held a bright letter of the first title and is now back in the frame's attribute.
  EXPECT_EQ(headless_cell_attr(kLeft, kTop - 1), 0x17);
  EXPECT_EQ(headless_cell_attr(kLeft + 7, kTop - 1), 0x1F);
}

TEST_F(WindowFixture, TitleLongerThanTheEdgeStartsOnTheCorner) {
  set_frame_style(3);
  open_plain(20);
  // The global style goes back to 0 before the title is set, so the corner 0xBF that survives is
  // that of the style the window was made with; style 0 would show 0xB8.
  set_frame_style(0);
  window_set_title("01234567890123456789");  // as wide as the window
  // From the top-left corner, cut before the right frame column.
  EXPECT_EQ(headless_row_text(kTop - 1).substr(kLeft - 1, 20), "0123456789012345678\xBF");
}

TEST_F(WindowFixture, TitleRedrawsTheEdgeWithTheWindowsOwnFrame) {
  // The template's last field gives the window frame style 3 while the global style stays 0. The
  // single-line edge 0xC4 and corner 0xDA found below therefore come from the window. The title
  // starts at (18 - 1) / 2 = 8.
  window_open(WindowTemplate{kLeft, kTop, 20, 8, WIN_NO_ANIMATION | 7, 7, ' ', 3});
  ASSERT_EQ(current_frame_style, 0);
  window_set_title("X");
  EXPECT_EQ(headless_cell_char(kLeft, kTop - 1), 0xC4);
  EXPECT_EQ(headless_cell_char(kLeft - 1, kTop - 1), 0xDA);
  EXPECT_EQ(headless_cell_char(kLeft + 8, kTop - 1), 'X');
}

TEST_F(WindowFixture, TitleOnTheBareScreen) {
  fill_pattern();
  window_set_title(" Sysbook ");
  const std::string row = headless_row_text(0);
  // Centring uses 78 columns here too: (78 - 9) / 2 rounds down to 34, and the remaining 37 cells
  // fill the row to 80. The whole row becomes a bar in attribute 0x70, and row 1 keeps its
  // pattern.
  EXPECT_EQ(row, std::string(34, ' ') + " Sysbook " + std::string(37, ' '));
  for (int col = 0; col < 80; ++col) EXPECT_EQ(headless_cell_attr(col, 0), 0x70) << col;
  EXPECT_TRUE(cell_is_pattern(0, 1));
}

TEST_F(WindowFixture, BareTitleIsEightyCellsOnAWiderScreen) {
  screen_cols = 132;
  // Video memory holds two bytes a cell, the character and then the attribute, so the attribute of
  // cell 80 is at 80 * 2 + 1. It stays 0 because the bar ends at cell 79 whatever screen_cols
  // says.
  const uint8_t* memory = host_video_memory(video_segment);
  window_set_title("T");
  for (int col = 0; col < 80; ++col) EXPECT_EQ(memory[col * 2 + 1], 0x70) << col;
  EXPECT_EQ(memory[80 * 2 + 1], 0);
  EXPECT_EQ(memory[38 * 2], 'T');
}

constexpr uint8_t kBlankFill = 0xB2;  // no pattern cell holds it

// A row blanks count cells from window column col. Where nothing may be blanked, want_cells is 0
// and want_first has no meaning.
struct BlankCase {
  const char* name;
  bool in_window;
  int col, count;
  int want_first, want_cells;  // 0-based screen columns blanked; want_cells 0: none
};

class Blanking : public WindowFixture, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(Blanking, ClippedRun) {
  const BlankCase& c = GetParam();
  fill_pattern();
  int row = 3;
  if (c.in_window) {
    open_plain(40, 8, 0, 0x1E, kBlankFill);
    // Fills the interior row with x first. The window was created with the blank character as its
    // fill, so without this the row would look blanked before the call.
    window_put_text(1, 2, 7, std::string(38, 'x').c_str());
    row = kTop + 1;
    window_blank(c.col, 2, c.count);
  } else {
    // On the bare screen the blank's character and attribute come from the root window, so both
    // are set to values the pattern does not show.
    window_top->fill = kBlankFill;
    window_top->attr = 0x1E;
    window_blank(c.col, row + 1, c.count);
  }
  // The full row is compared, so a cell blanked outside the expected run fails as surely as one
  // left out.
  for (int col = 0; col < 80; ++col) {
    const bool blanked = col >= c.want_first && col < c.want_first + c.want_cells;
    EXPECT_EQ(headless_cell_char(col, row) == kBlankFill, blanked) << col;
    if (blanked) {
      EXPECT_EQ(headless_cell_attr(col, row), 0x1E) << col;
    }
  }
}

// In a window the run stops at the last interior column: from column 30 only 9 of 50 cells are
// blanked, and from the frame at 39 none. On the bare screen it reaches column 80, one further
// than text does, so column 75 gives 6 cells.
INSTANTIATE_TEST_SUITE_P(Cases, Blanking,
                         ::testing::Values(BlankCase{"window_inside", true, 3, 5, kLeft + 2, 5},
                                           BlankCase{"window_stops_at_last_interior_column", true, 30, 50, kLeft + 29,
                                                     9},
                                           BlankCase{"window_last_interior_column", true, 38, 5, kLeft + 37, 1},
                                           BlankCase{"window_on_right_frame", true, 39, 5, 0, 0},
                                           BlankCase{"window_beyond_right_frame", true, 45, 5, 0, 0},
                                           BlankCase{"window_zero_count", true, 3, 0, 0, 0},
                                           BlankCase{"bare_whole_row", false, 1, 80, 0, 80},
                                           BlankCase{"bare_count_200", false, 1, 200, 0, 80},
                                           BlankCase{"bare_near_the_end", false, 75, 10, 74, 6},
                                           BlankCase{"bare_last_column", false, 80, 3, 79, 1},
                                           BlankCase{"bare_beyond_the_screen", false, 81, 3, 0, 0}),
                         param_name_by(&BlankCase::name));

TEST_F(WindowFixture, BlankRowsAndBareBlankInAttributeSeven) {
  open_plain(40, 8, 0, 0x1E, '#');
  window_put_text(1, 1, 7, std::string(38, 'x').c_str());
  window_put_text(1, 2, 7, std::string(38, 'x').c_str());
  window_put_text(1, 3, 7, std::string(38, 'x').c_str());
  // The arguments are column, row, width and number of rows: columns 5 to 7 of rows 1 and 2 are
  // blanked, and the third row shows that the count stops there.
  window_blank_rows(5, 1, 3, 2);
  EXPECT_EQ(headless_row_text(kTop).substr(kLeft + 3, 5), "x###x");
  EXPECT_EQ(headless_row_text(kTop + 1).substr(kLeft + 3, 5), "x###x");
  EXPECT_EQ(headless_row_text(kTop + 2).substr(kLeft + 3, 5), "xxxxx");
  window_close();
  // With the root's attribute at 0, the 7 below cannot have been taken from the window.
  // screen_blank counts from 0, so it covers cells 2 to 4.
  window_top->attr = 0;
  screen_blank(2, 0, 3);
  EXPECT_EQ(headless_cell_attr(2, 0), 7);
  EXPECT_EQ(headless_cell_char(4, 0), ' ');
}

TEST_F(WindowFixture, RepeatedCharactersAndLines) {
  open_plain(40, 8, 0, 0x17);
  // Starting at column 0 with the window's full width of 40 makes the line run from the left frame
  // to the right one.
  window_fill_char(0, 2, 40, 0xC4, ATTR_OWN_BACKGROUND | 0x0F);  // a separator over both frame columns
  EXPECT_EQ(headless_cell_char(kLeft - 1, kTop + 1), 0xC4);
  EXPECT_EQ(headless_cell_char(kLeft + 38, kTop + 1), 0xC4);
  EXPECT_EQ(headless_cell_attr(kLeft + 5, kTop + 1), 0x1F);  // the option has no effect here
  // The direct screen call counts from 0 and does honour the option: the result is 0x0F although a
  // blue window is open.
  screen_fill_char(0, 20, 3, '=', ATTR_OWN_BACKGROUND | 0x0F);
  EXPECT_EQ(headless_row_text(20).substr(0, 4), "=== ");
  EXPECT_EQ(headless_cell_attr(0, 20), 0x0F);

  // The vertical line honours the option as well, unlike the horizontal one in a window. Four
  // cells from row 1 end at kTop + 3.
  window_vline(5, 1, 4, 0xB3, ATTR_OWN_BACKGROUND | 0x0E);
  for (int row = kTop; row < kTop + 4; ++row) {
    EXPECT_EQ(headless_cell_char(kLeft + 4, row), 0xB3) << row;
    EXPECT_EQ(headless_cell_attr(kLeft + 4, row), 0x0E) << row;
  }
  EXPECT_EQ(headless_cell_char(kLeft + 4, kTop + 4), '.');
  // Without the option the screen's vertical line takes the blue of the open window, giving 0x1E.
  // Two cells from row 10 leave row 12 untouched.
  screen_vline(70, 10, 2, '|', 0x0E);
  EXPECT_EQ(headless_cell_attr(70, 11), 0x1E);
  EXPECT_EQ(headless_cell_char(70, 12), 0);
}

TEST_F(WindowFixture, FrameOnTheWholeBareScreen) {
  // The last two sizes are distances between corners, not cell counts: from 1,1 a distance of 79
  // and 24 reaches column 80 and row 25. The inside is not cleared.
  window_frame(1, 1, 79, 24, 7);
  EXPECT_EQ(headless_cell_char(0, 0), 0xD5);
  EXPECT_EQ(headless_cell_char(79, 0), 0xB8);
  EXPECT_EQ(headless_cell_char(0, 24), 0xD4);
  EXPECT_EQ(headless_cell_char(79, 24), 0xBE);
  EXPECT_EQ(headless_cell_char(40, 24), 0xCD);
  EXPECT_EQ(headless_cell_char(79, 12), 0xB3);
  EXPECT_EQ(headless_cell_char(1, 1), 0);
}

TEST_F(WindowFixture, FrameInsideAWindow) {
  open_plain(40, 10, 0, 0x17);
  // The far corner is at column 2 + 5 = 7 and row 2 + 3 = 5 of the window, which is kLeft + 6 and
  // kTop + 4 on the screen.
  window_frame(2, 2, 5, 3, 0x0E);
  EXPECT_EQ(headless_cell_char(kLeft + 1, kTop + 1), 0xD5);
  EXPECT_EQ(headless_cell_char(kLeft + 6, kTop + 4), 0xBE);
  EXPECT_EQ(headless_cell_attr(kLeft + 6, kTop + 4), 0x1E);
  EXPECT_EQ(headless_cell_char(kLeft + 3, kTop + 2), '.');
}

TEST_F(WindowFixture, RectangleFromZeroWithTheRawAttribute) {
  open_plain(40, 10, 0, 0x17);
  // This call counts from 0 at the first interior cell, unlike the text calls, and stores the
  // attribute as given: 0x05 stays 0x05 and does not become 0x15 over the blue window.
  window_fill_rect(0, 0, 3, 2, 0x05, '*');
  EXPECT_EQ(headless_row_text(kTop).substr(kLeft - 1, 5), "\xB3***.");
  EXPECT_EQ(headless_row_text(kTop + 1).substr(kLeft, 4), "***.");
  EXPECT_EQ(headless_row_text(kTop + 2).substr(kLeft, 4), "....");
  EXPECT_EQ(headless_cell_attr(kLeft, kTop), 0x05);
}

TEST_F(WindowFixture, CursorInsideTheWindow) {
  open_plain(40);
  window_set_cursor(1, 1);
  int col = 0, row = 0;
  headless_cursor(&col, &row);
  EXPECT_EQ(col, kLeft);
  EXPECT_EQ(row, kTop);
  // Column 5 and row 3 count from 1, so the cursor moves 4 and 2 cells from the first interior
  // cell.
  window_set_cursor(5, 3);
  headless_cursor(&col, &row);
  EXPECT_EQ(col, kLeft + 4);
  EXPECT_EQ(row, kTop + 2);
}

// Writes that reach past the screen's edges lose the cells beyond them
// rather than landing on the next row or in memory nobody shows.
TEST_F(WindowFixture, DrawingPastTheScreenEdgesStaysOff) {
  uint8_t* memory = host_video_memory(video_segment);
  const std::size_t visible = 80 * 25 * 2;
  // Marks the memory behind the 4000 visible bytes, so that a write past the last cell shows up as
  // a changed mark.
  for (std::size_t i = visible; i < HOST_VIDEO_BYTES; ++i) memory[i] = 0xEE;
  const ScreenCapture before = screen_capture(CaptureMemory::Whole);
  struct Case {
    const char* name;
    void (*draw)();
  } cases[] = {
      {"frame_past_right", [] { frame_draw(77, 3, 5, 2, 7); }},
      {"frame_past_bottom", [] { frame_draw(3, 23, 5, 4, 7); }},
      {"frame_left_of_screen", [] { frame_draw(-3, 15, 5, 2, 7); }},
      {"vline_past_bottom", [] { screen_vline(3, 22, 10, '|', 7); }},
      {"rect_past_right_and_bottom", [] { screen_fill_rect(76, 22, 10, 10, '*'); }},
      {"raw_rect_past_right", [] { window_fill_rect(76, 10, 10, 2, 7, '*'); }},
      {"blank_past_last_cell", [] { screen_blank(70, 24, 100); }},
      {"fill_before_first_cell", [] { screen_fill_char(-5, 0, 10, '=', 7); }},
  };
  // The screen is not cleared between cases, so the checks after the loop see the drawings of all
  // of them together.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.draw();
    const ScreenCapture after = screen_capture(CaptureMemory::Whole);
    for (std::size_t i = visible; i < HOST_VIDEO_BYTES; ++i) ASSERT_EQ(after.colour_memory[i], 0xEE) << i;
    EXPECT_EQ(after.mono_memory, before.mono_memory);
  }
  // Nothing wrapped onto the other end of a neighbouring row.
  for (const auto& [col, row] :
       {std::pair{0, 4}, {2, 5}, {0, 6}, {0, 11}, {0, 12}, {0, 23}, {79, 14}, {79, 15}, {79, 16}}) {
    // These are the cells where unclipped writes would land, as column 80 of one row is column 0
    // of the next. The first frame's right side at 77 + 5 = 82 would appear in column 2 a row
    // lower, and the frame starting at -3 would touch column 79 of the rows above.
    EXPECT_EQ(headless_cell_char(col, row), 0) << col << "," << row;
  }
  // What is on the screen was drawn.
  EXPECT_EQ(headless_cell_char(77, 3), 0xD5);
  // The rectangle put a star here first and the later blank replaced it, so this check depends on
  // the order of the cases.
  EXPECT_EQ(headless_cell_char(79, 24), ' ');
  EXPECT_EQ(headless_cell_char(0, 0), '=');
  EXPECT_EQ(headless_cell_char(1, 15), 0xCD);
  // The run of 10 from column -5 loses its first five cells and is not moved right, so it ends at
  // column 4.
  EXPECT_EQ(headless_cell_char(5, 0), 0);
}

}  // namespace
