// The sort after an add in a big book, as the terminal sees it: the form
// and its accept box are off the screen before the sort starts, and a
// "Please wait" window shows while the sort has lasted half a second, then
// goes again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/addrbook/sysbook_fixture.h"

namespace {

using namespace sysbook_test;

std::vector<std::string> flushed_screen() {
  std::vector<std::string> rows;
  for (int r = 0; r < HOST_SCREEN_ROWS; ++r) rows.push_back(headless_flushed_row_text(r));
  return rows;
}
// "Please wait" between the sides of a frame.
bool shows_wait_window(const std::vector<std::string>& rows) {
  for (std::size_t r = 1; r + 1 < rows.size(); ++r) {
    const std::size_t at = rows[r].find("Please wait");
    if (at == std::string::npos || at < 2) continue;
    const std::size_t left = rows[r].rfind('\xB3', at);
    const std::size_t right = rows[r].find('\xB3', at);
    if (left != std::string::npos && right != std::string::npos && at - left <= 2 && right - (at + 11) <= 2 &&
        static_cast<uint8_t>(rows[r - 1][left]) == 0xDA && static_cast<uint8_t>(rows[r + 1][left]) == 0xC0) {
      return true;
    }
  }
  return false;
}

struct Poll {
  std::vector<std::string> memory_before;   // video memory when the sort asked
  std::vector<std::string> flushed_before;  // what the terminal had been sent
  std::vector<std::string> flushed_after;   // ... once the poll had run
};
std::vector<Poll>* polls = nullptr;
uint32_t ticks_per_poll = 0;

// sysbook's own poll, with the clock moved as a slow sort would move it.
int timed_poll() {
  Poll poll{screen_capture().rows, flushed_screen(), {}};
  headless_advance_ticks(ticks_per_poll);
  const int stop = book_sort_poll();
  poll.flushed_after = flushed_screen();
  polls->push_back(poll);
  return stop;
}

class BookSort : public SysbookFixture {
 protected:
  void TearDown() override {
    list_sort_stop = nullptr;
    polls = nullptr;
    SysbookFixture::TearDown();
  }
};

TEST_F(BookSort, PleaseWaitShowsWhileALongSortLastsAndTheAcceptBoxIsGoneBeforeIt) {
  struct Case {
    const char* name;
    uint32_t ticks_per_poll;
    std::size_t first_poll_with_window;  // none when beyond the polls
  };
  // 9 ticks are half a second: at 5 a poll the third poll is the first past
  // it; at 0 the sort never lasts long enough.
  const Case cases[] = {{"slow sort", 5, 1}, {"quick sort", 0, SIZE_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A book in no order, big enough for the sort to ask many times.
    std::vector<EntrySpec> entries;
    for (int i = 0; i < 60000; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "U%05d", (i * 7919) % 60013);
      entries.push_back({0, name, "Someone", "s@x"});
    }
    const std::string path = dir.at("BIG.QAD");
    write_bytes(path, book_bytes(header_bytes("Big"), entries));
    std::vector<Poll> seen;
    polls = &seen;
    ticks_per_poll = c.ticks_per_poll;
    list_sort_stop = timed_poll;
    shots.clear();
    ASSERT_EQ(
        run_session(
            path,
            keys({{INS}, typed("new"), {ENTER}, typed("New One"), {ENTER}, typed("n@x"), {ENTER}, {YES}, {F10, ESC}})),
        SYSBOOK_OK);
    list_sort_stop = nullptr;
    ASSERT_GT(seen.size(), 3u) << "the sort asked too seldom for the test to show anything";
    // The sort starts from a terminal that shows the list as video memory
    // holds it: no form, no accept box.
    EXPECT_EQ(seen[0].flushed_before, seen[0].memory_before);
    EXPECT_FALSE(any_row_shows(seen[0].flushed_before, "Accept this data?"));
    for (std::size_t i = 0; i < seen.size(); ++i) {
      SCOPED_TRACE("poll " + std::to_string(i));
      EXPECT_EQ(shows_wait_window(seen[i].flushed_after), i >= c.first_poll_with_window);
    }
    // After the sort the window is gone and the new entry is in the list.
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_FALSE(marks()[0].shows("Please wait"));
    EXPECT_TRUE(marks()[0].shows("NEW"));
  }
}

}  // namespace
