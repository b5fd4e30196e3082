// Opening a window when the heap refuses: the stack stays paired with the
// caller's closes and nothing is drawn outside what was asked for.
#include <new>

#include "tests/screen/window_test_support.h"
#include "ui/screen/window_animation.h"

namespace {

// Which nothrow allocation to refuse: 0 none, 1 the first, 2 the second...
int refuse_at = 0;
int nothrow_calls = 0;

void* nothrow_allocate(std::size_t size, bool array) {
  if (refuse_at != 0 && ++nothrow_calls == refuse_at) return nullptr;
  try {
    return array ? ::operator new[](size) : ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

class WindowAllocation : public WindowFixture {
 protected:
  void refuse(int which) {
    refuse_at = which;
    nothrow_calls = 0;
  }
  void TearDown() override {
    refuse(0);
    WindowFixture::TearDown();
  }
};

TEST_F(WindowAllocation, NoRecordMeansNoWindow) {
  fill_pattern();
  cursor_set(30, 10);
  const ScreenCapture before = screen_capture(CaptureMemory::Whole);
  Window* root = window_top;
  refuse(1);
  EXPECT_EQ(window_create(5, 5, 20, 8, WIN_SHADOW | 7, 7, ' '), nullptr);
  EXPECT_EQ(window_top, root);
  EXPECT_EQ(root->above, nullptr);
  EXPECT_TRUE(same_screen(before, screen_capture(CaptureMemory::Whole)));
}

TEST_F(WindowAllocation, NoBackgroundStillPairsWithTheClose) {
  fill_pattern();
  cursor_set(30, 10);
  Window* outer = window_create(2, 2, 60, 20, WIN_NO_ANIMATION | 7, 7, ' ');
  cursor_set(12, 7);
  refuse(2);  // the record is the first allocation, its buffer the second
  Window* inner = window_create(5, 5, 20, 8, WIN_SHADOW | 7, 7, ' ');
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->saved, nullptr);
  EXPECT_EQ(window_top, inner);
  EXPECT_EQ(headless_waited_rounds(), 0u);  // opened without animation
  EXPECT_EQ(headless_cell_char(4, 4), 0xD5);
  window_close();
  EXPECT_EQ(window_top, outer);
  int col = 0, row = 0;
  headless_cursor(&col, &row);
  EXPECT_EQ(col, 11);
  EXPECT_EQ(row, 6);
}

TEST_F(WindowAllocation, ZoomWithoutItsBufferDrawsNothing) {
  fill_pattern();
  const ScreenCapture before = screen_capture(CaptureMemory::Whole);
  refuse(2);  // its temporary record is granted, its buffer refused
  window_zoom(0, 0, 2, 2, 40, 10, 20, 8, 7);
  EXPECT_EQ(headless_waited_rounds(), 0u);
  EXPECT_TRUE(same_screen(before, screen_capture(CaptureMemory::Whole)));
}

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return nothrow_allocate(size, false); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return nothrow_allocate(size, true); }
