// Screen shut-down: every window closed, an empty grey screen, the cursor
// home, its shape untouched, the root window kept.
#include <string>

#include "tests/support/headless_fixture.h"
#include "ui/screen/screen_shutdown.h"
#include "ui/screen/window.h"

namespace {

using ScreenShutdownTest = ScreenFixture;

TEST_F(ScreenShutdownTest, LeavesAnEmptyGreyScreenOverTheRootWindow) {
  Window* root = window_top;
  // The root is turned blue and the screen cleared with it, so the attribute 7 found in all 2000
  // cells afterwards must come from the shut-down itself.
  root->attr = 0x17;
  screen_clear();
  ASSERT_NE(window_create(5, 3, 30, 10, WIN_NO_ANIMATION | 0x0F, 0x1F, ' '), nullptr);
  ASSERT_NE(window_create(10, 6, 20, 6, WIN_NO_ANIMATION | WIN_SHADOW | 0x0F, 0x4E, '.'), nullptr);
  // Hides the cursor, which gives shape 0x2000. Finding that shape again at the end shows that
  // shut-down did not bring the cursor back.
  cursor_show(0);

  screen_shutdown();

  EXPECT_EQ(window_top, root);
  EXPECT_EQ(root->above, nullptr);
  EXPECT_EQ(root->attr, 7);
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(headless_row_text(row), std::string(80, ' ')) << "row " << row;
    for (int col = 0; col < 80; ++col) {
      ASSERT_EQ(headless_cell_attr(col, row), 7) << "cell " << col << "," << row;
    }
  }
  // These two count from 1, so 1,1 is the top-left cell.
  EXPECT_EQ(cursor_col(), 1);
  EXPECT_EQ(cursor_row(), 1);
  EXPECT_EQ(headless_cursor_shape(), 0x2000);
}

}  // namespace
