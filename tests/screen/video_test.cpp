// The video layer's cell output, text with toggle bytes, scrolling and the
// cursor, read back from the headless screen.
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "ui/screen/window.h"

namespace {

// Drives the video layer with writes, scrolls and cursor calls, then reads cells, attributes and
// cursor state back from the headless screen and compares them with fixed expectations. Every test
// on this fixture starts from a full screen of dots, so a dot that survives shows a cell was left
// alone. Two coordinate systems meet here: text output and the cursor count from 1, while fills,
// single cells, scrolls and the headless readers count from 0. Tests therefore subtract 1 when
// they check text output.
class VideoTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // A screen of dots in 0x11 shows every cell that is written.
    video_fill('.', 0x11, 0, 0, 80 * 25);
  }
  std::string row_text(int row, int col, int count) { return headless_row_text(row).substr(col, count); }
};

struct TextCase {
  const char* what;
  int col, row;  // 1-based
  const char* text;
  // Exclusive 1-based bound: the text gets at most right_limit - col cells, so column 5 with limit
  // 8 shows three. A limit at or left of col shows none.
  int right_limit;
  uint16_t start_attr;
  const char* shown;           // the cells from col on, '.' untouched
  std::vector<uint8_t> attrs;  // attributes of the written cells
  int cursor_col;              // 1-based, after the call
};

// Byte 1 flips the bright bit (0x1F becomes 0x17). Byte 2 exchanges the two three-bit colours and
// leaves the bright and blink bits in place: 0x1E becomes 0x69, 0x9E becomes 0xE9. The toggles are
// octal escapes because a hex escape would swallow following letters such as F or a.
const TextCase kTexts[] = {
    {"bright toggle around a key name",
     1,
     1,
     "\1F1\1-Help",
     80,
     0x07,
     "F1-Help.",
     {0x0F, 0x0F, 0x07, 0x07, 0x07, 0x07, 0x07},
     8},
    {"limit on the start column", 10, 3, "Text", 10, 0x07, "....", {}, 10},
    {"limit left of the start column", 10, 3, "Text", 4, 0x07, "....", {}, 10},
    {"only toggle bytes", 5, 2, "\1\2\1", 80, 0x07, "...", {}, 5},
    {"cut after limit - column cells", 5, 4, "ABCDEF", 8, 0x07, "ABC...", {7, 7, 7}, 8},
    {"toggles before the cut count, the rest is not read", 1, 5, "AB\1C\2D", 4, 0x07, "ABC.", {0x07, 0x07, 0x0F}, 4},
    {"swap twice brings the colours back", 1, 6, "\2X\2Y", 80, 0x1E, "XY.", {0x69, 0x1E}, 3},
    {"swap of reverse video", 1, 7, "\2Z", 80, 0x70, "Z.", {0x07}, 2},
    {"swap keeps the blink bit", 1, 8, "\2Q", 80, 0x9E, "Q.", {0xE9}, 2},
    {"bright off when the start is bright", 1, 9, "\1a", 80, 0x1F, "a.", {0x17}, 2},
    {"bytes of 128 and up are ordinary characters", 3, 10, "\xc4\xff\x80", 80, 0x07, "\xc4\xff\x80.", {7, 7, 7}, 6},
    {"the last column", 79, 25, "XYZ", 81, 0x07, "XY", {7, 7}, 81},
};

TEST_F(VideoTest, PutTextWritesTogglesClipsAndMovesTheCursor) {
  for (const auto& t : kTexts) {
    SCOPED_TRACE(t.what);
    video_fill('.', 0x11, 0, 0, 80 * 25);
    attr_current = t.start_attr;
    video_put_text(t.col, t.row, t.text, t.right_limit);
    const std::string shown = t.shown;
    // The trailing dots in shown are compared too, so a write past the cut fails here.
    EXPECT_EQ(row_text(t.row - 1, t.col - 1, static_cast<int>(shown.size())), shown);
    for (std::size_t i = 0; i < t.attrs.size(); ++i) {
      EXPECT_EQ(headless_cell_attr(t.col - 1 + static_cast<int>(i), t.row - 1), t.attrs[i]) << "cell " << i;
    }
    EXPECT_EQ(cursor_col(), t.cursor_col);
    EXPECT_EQ(cursor_row(), t.row);
    // Toggles last only for the call, even when the text ends with one still switched on.
    EXPECT_EQ(attr_current, t.start_attr);
  }
}

struct LengthCase {
  const char* text;
  int expected;
};

// Bytes 1 and 2 take no cell. The 0xC4 and 0xFF entry fails if bytes are compared as signed, since
// they would then be negative and fall below 3.
const LengthCase kLengths[] = {
    {"", 0}, {"\1\2\1", 0}, {"\1<Esc>\1 Exit", 10}, {"abc", 3}, {"\x03\x04", 2}, {"\xc4\xc4\xff", 3}, {"\2Z\2", 1},
};

TEST(TextLength, CountsBytesFromThreeUp) {
  for (const auto& l : kLengths) {
    SCOPED_TRACE(l.text);
    EXPECT_EQ(text_length(l.text), l.expected);
  }
}

TEST_F(VideoTest, FillRunsOnIntoTheNextRowAndIgnoresEmptyCounts) {
  // Four cells from column 78 cover 78 and 79 of row 0, then 0 and 1 of row 1.
  video_fill('#', 0x4E, 78, 0, 4);
  EXPECT_EQ(row_text(0, 77, 3), ".##");
  EXPECT_EQ(row_text(1, 0, 3), "##.");
  EXPECT_EQ(headless_cell_attr(0, 1), 0x4E);

  video_fill('#', 0x4E, 10, 5, 0);
  video_fill('#', 0x4E, 10, 5, -3);
  EXPECT_EQ(headless_row_text(5), std::string(80, '.'));
}

TEST_F(VideoTest, PutCellWritesOneCell) {
  video_put_cell(79, 24, 0x70, 'Z');
  EXPECT_EQ(headless_cell_char(79, 24), 'Z');
  EXPECT_EQ(headless_cell_attr(79, 24), 0x70);
  EXPECT_EQ(row_text(24, 77, 3), "..Z");
}

TEST_F(VideoTest, WritesFarBelowTheScreenStayInsideTheAdapterMemory) {
  // Row 255 lies beyond the 32 KB of the adapter and wraps inside it.
  video_put_cell(200, 255, 0x07, 'W');
  const uint8_t* memory = host_video_memory(video_segment);
  // (255 * 80 + 200) * 2 is 41200, which wraps within 32 KB to 8432.
  const std::size_t offset = ((255u * 80u + 200u) * 2u) & HOST_VIDEO_MASK;
  EXPECT_EQ(memory[offset], 'W');
  // These two calls have no expectations of their own; they only have to return without a fault.
  // Row 255 here and row 256 below are the same row.
  video_fill('w', 0x07, 0, 255, 400);
  video_put_text(1, 256, "far below", 80);
}

TEST_F(VideoTest, OutputGoesToTheSegmentInUse) {
  // Switched after SetUp has drawn its dots, so the colour segment must still hold one.
  video_segment = HOST_SEGMENT_MONO;
  video_put_cell(0, 0, 0x07, 'M');
  EXPECT_EQ(host_video_memory(HOST_SEGMENT_MONO)[0], 'M');
  EXPECT_EQ(host_video_memory(HOST_SEGMENT_COLOUR)[0], '.');
}

TEST_F(VideoTest, ClearUsesTheTopWindowsAttributeOrGrey) {
  // Pairs of window attribute and expected screen attribute; 0 is replaced by 0x07.
  const uint8_t attrs[][2] = {{0x17, 0x17}, {0x00, 0x07}, {0x70, 0x70}};
  for (const auto& a : attrs) {
    SCOPED_TRACE(static_cast<int>(a[0]));
    video_fill('.', 0x11, 0, 0, 80 * 25);
    // Moved off the home position so that the check for (1, 1) can fail.
    cursor_set(40, 12);
    window_top->attr = a[0];
    screen_clear();
    for (int row = 0; row < 25; ++row) {
      EXPECT_EQ(headless_row_text(row), std::string(80, ' ')) << "row " << row;
      EXPECT_EQ(headless_cell_attr(0, row), a[1]);
      EXPECT_EQ(headless_cell_attr(79, row), a[1]);
    }
    EXPECT_EQ(cursor_col(), 1);
    EXPECT_EQ(cursor_row(), 1);
  }
}

class ScrollTest : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    // Each row is filled with its own number, so a digit read later tells which row it came from.
    // This must follow the base SetUp, whose dots would overwrite it.
    for (int row = 0; row < 6; ++row) video_fill(static_cast<uint8_t>('0' + row), 0x07, 0, row, 80);
  }
};

TEST_F(ScrollTest, UpMovesRowsOfTheRectangleOnly) {
  // Columns 2 to 5 (width 3), rows 1 to 3 (height 2), both corners included.
  video_scroll(0, 2, 1, 3, 2, 1, 0x1F);
  EXPECT_EQ(row_text(0, 0, 8), "00000000");
  EXPECT_EQ(row_text(1, 0, 8), "11222211");
  EXPECT_EQ(row_text(2, 0, 8), "22333322");
  EXPECT_EQ(row_text(3, 0, 8), "33    33");
  EXPECT_EQ(headless_cell_attr(2, 3), 0x1F);
  EXPECT_EQ(headless_cell_attr(6, 3), 0x07);
  EXPECT_EQ(row_text(4, 0, 8), "44444444");
}

TEST_F(ScrollTest, DownAndBlank) {
  // Down by two within rows 0 to 2: row 0 lands on row 2, the two rows above it turn blank, and
  // row 3 lies outside.
  video_scroll(1, 0, 0, 79, 2, 2, 0x07);
  EXPECT_EQ(row_text(0, 0, 4), "    ");
  EXPECT_EQ(row_text(1, 0, 4), "    ");
  EXPECT_EQ(row_text(2, 0, 4), "0000");
  EXPECT_EQ(row_text(3, 0, 4), "3333");

  // A count of 0 blanks the whole rectangle instead of moving anything.
  video_scroll(0, 0, 3, 79, 1, 0, 0x70);
  EXPECT_EQ(headless_row_text(3), std::string(80, ' '));
  EXPECT_EQ(headless_row_text(4), std::string(80, ' '));
  EXPECT_EQ(headless_cell_attr(40, 4), 0x70);
  EXPECT_EQ(row_text(5, 0, 4), "5555");
}

TEST_F(VideoTest, CursorPositionShapeAndBlink) {
  cursor_set(10, 5);
  int col = -1, row = -1;
  headless_cursor(&col, &row);
  EXPECT_EQ(col, 9);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(cursor_col(), 10);
  EXPECT_EQ(cursor_row(), 5);

  const uint16_t shape = saved_cursor_shape;
  cursor_show(0);
  EXPECT_EQ(headless_cursor_shape(), 0x2000);
  cursor_show(1);
  EXPECT_EQ(headless_cursor_shape(), shape);

  EXPECT_TRUE(host_blink());
  video_set_blink(0);
  EXPECT_FALSE(host_blink());
  // Any nonzero value has to switch blinking on, not just 1.
  video_set_blink(2);
  EXPECT_TRUE(host_blink());
}

TEST_F(VideoTest, NoMultitaskerOnTheHost) {
  // A stale value that the check must overwrite with 0. Without a multitasker the shadow segment
  // is the video segment itself.
  desqview_version = 99;
  EXPECT_EQ(desqview_check(), 0);
  EXPECT_EQ(desqview_version, 0);
  EXPECT_EQ(video_shadow_segment(), video_segment);
}

}  // namespace
