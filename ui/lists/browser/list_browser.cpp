// The list browser: a page of rows over a LinkedList, a cursor moved by the
// arrow and page keys, every other key handed to the caller's callback.

#include "ui/lists/browser/list_browser.h"

#include "ui/input/keys/keyboard.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window_fill.h"

namespace {

// The page's top node isn't stored: it is found by walking r prev links back from the cursor, so
// cursor and r must change together.
struct BrowseState {
  ListBrowser* b;
  ListNode* cursor;
  int r;  // page row of the cursor, 0 .. rows - 1
};

void draw_page(const ListBrowser* b, ListNode* top) {
  ListNode* node = top;
  for (int i = 0; i < b->rows; ++i) {
    // Blanking first clears what a longer text left behind, and empties the rows below the last
    // node.
    window_blank(b->col, b->row + i, b->width);
    if (node == nullptr) continue;
    uint16_t flags = 0;
    if (i == 0) flags |= LIST_LINE_TOP;
    if (i == b->rows - 1 || node->next == nullptr) flags |= LIST_LINE_BOTTOM;
    window_put_text_clip(b->col, b->row + i, b->normal_attr, b->format_line(b->list, node, flags), b->width);
    node = node->next;
  }
}

void draw_cursor_row(const BrowseState& s) {
  uint16_t flags = LIST_LINE_SINGLE | LIST_LINE_CURSOR;
  if (s.r == 0) flags |= LIST_LINE_TOP;
  window_put_text_clip(s.b->col, s.b->row + s.r, s.b->cursor_attr, s.b->format_line(s.b->list, s.cursor, flags),
                       s.b->width);
}

// Redraws the page so that the cursor keeps its row where the list allows.
void reanchor(BrowseState& s) {
  // Near the head there may be fewer than r nodes above: with r = 5 and two nodes before the
  // cursor, top is the head and r becomes 2.
  ListNode* top = s.cursor;
  int steps = 0;
  for (int i = 0; i < s.r; ++i) {
    if (top->prev == nullptr) continue;
    top = top->prev;
    ++steps;
  }
  s.r = steps;
  draw_page(s.b, top);
}

// After a callback: keep the old page when the cursor is still on it.
void settle_after_callback(BrowseState& s, ListNode* old_cursor, int32_t old_count) {
  // With a changed count old_cursor may no longer be in the list, so it isn't followed.
  if (s.b->list->count != old_count) {
    reanchor(s);
    return;
  }
  // s.r still belongs to old_cursor here, so r steps back from it lead to the old page's top.
  ListNode* top = old_cursor;
  for (int i = 0; i < s.r; ++i) {
    top = top->prev;
    if (top == nullptr) {
      reanchor(s);
      return;
    }
  }
  ListNode* node = top;
  for (int i = 0; i < s.b->rows && node != nullptr; ++i, node = node->next) {
    if (node == s.cursor) {
      draw_page(s.b, top);
      s.r = i;
      return;
    }
  }
  reanchor(s);
}

// Moves the cursor by d rows; false when the browse ended at an end.
bool move(BrowseState& s, int d) {
  ListBrowser* b = s.b;
  ListNode* const left = s.cursor;
  const int left_row = s.r;
  const int steps = d < 0 ? -d : d;
  for (int i = 0; i < steps; ++i) {
    ListNode* to = d < 0 ? s.cursor->prev : s.cursor->next;
    if (to == nullptr) {
      // A longer move just stops at the end node. On a two-row page PgUp and PgDn are one-row
      // moves too, and end the browse here.
      if (b->stop_at_ends != 0 && steps == 1) {
        b->result = LIST_RESULT_END;
        b->result_ptr = nullptr;
        return false;
      }
      continue;
    }
    s.cursor = to;
    s.r += d < 0 ? -1 : 1;
  }
  // Still on the page: only the row left behind needs its normal colours, as list_browse paints
  // the new cursor row on its next pass.
  if (s.r >= 0 && s.r < b->rows) {
    window_put_text_clip(b->col, b->row + left_row, b->normal_attr, b->format_line(b->list, left, LIST_LINE_SINGLE),
                         b->width);
  } else if (s.r >= b->rows) {
    // Past the bottom the cursor becomes the last row: with 10 rows, PgDn from row 3 gives r = 12,
    // top lies 9 nodes back and r ends as 9.
    ListNode* top = s.cursor;
    int back = 0;
    while (back < b->rows - 1 && top->prev != nullptr) {
      top = top->prev;
      ++back;
    }
    draw_page(b, top);
    s.r = back;
  } else {
    draw_page(b, s.cursor);
    s.r = 0;
  }
  return true;
}

void end_with_element(BrowseState& s) {
  s.b->result = LIST_RESULT_ENTER;
  s.b->result_ptr = list_element(s.b->list, s.cursor);
}

}  // namespace

void list_browse(ListBrowser* browser) {
  ListBrowser* b = browser;
  b->result = 0;
  b->result_ptr = nullptr;
  // The defaults are written into the caller's struct, so a later browse with it keeps these
  // colours even if attr_normal has changed.
  if (b->normal_attr == 0) b->normal_attr = static_cast<uint8_t>(attr_normal);
  if (b->cursor_attr == 0) b->cursor_attr = static_cast<uint8_t>(attr_reverse);

  BrowseState s{b, b->list->head, 0};
  draw_page(b, s.cursor);
  bool have_pending = false;
  KeyCode pending = 0;

  for (;;) {
    // Page draws and moves leave the cursor row in normal colours; each pass highlights it here
    // before waiting for a key.
    draw_cursor_row(s);

    KeyCode key;
    if (have_pending) {
      key = pending;
      have_pending = false;
    } else if (b->idle_seconds == 0) {
      key = key_read();
    } else {
      uint32_t reference = seconds_count;
      bool idle_key = false;
      while (key_poll() == 0) {
        // key_poll advances seconds_count. With idle_seconds = 5 the limit passes at a difference
        // of 6, since the first count may come at once.
        if (seconds_count - reference <= b->idle_seconds) continue;
        if ((b->options & LIST_IDLE_TO_KEY) == 0) {
          b->result = LIST_RESULT_IDLE;
          b->result_ptr = s.cursor;
          return;
        }
        // A nonzero answer leaves the wait as key 0, which redraws the page around the cursor;
        // zero starts the idle time afresh.
        if (b->handle_key != nullptr && b->handle_key(0, static_cast<int16_t>(b->row + s.r), b, &s.cursor) != 0) {
          idle_key = true;
          break;
        }
        reference = seconds_count;
      }
      key = idle_key ? 0 : key_read();
    }

    int d = 0;
    bool moves = false;
    bool call = false;
    switch (key) {
      case KEY_UP:
      case KEY_LEFT:
        d = -1;
        moves = true;
        break;
      case KEY_DOWN:
      case KEY_RIGHT:
        d = 1;
        moves = true;
        break;
      case KEY_PGUP:
        d = -(b->rows - 1);
        moves = true;
        break;
      case KEY_PGDN:
        d = b->rows - 1;
        moves = true;
        break;
      case KEY_ENTER:
        if (b->handle_key == nullptr) {
          end_with_element(s);
          return;
        }
        call = true;
        break;
      case KEY_CTRL_ENTER:
        if ((b->options & LIST_CTRL_ENTER_TO_KEY) != 0) {
          call = b->handle_key != nullptr;
          break;
        }
        if (b->handle_key != nullptr) {
          end_with_element(s);
          return;
        }
        break;
      case KEY_ESC:
        if ((b->options & LIST_ESC_TO_KEY) != 0 && b->handle_key != nullptr) {
          call = true;
          break;
        }
        b->result = LIST_RESULT_ESC;
        b->result_ptr = nullptr;
        return;
      // Ends the browse even with LIST_ESC_TO_KEY set. A callback's answer can't lead here: as
      // int16_t this value is -1, below 2.
      case 0xFFFF:
        b->result = LIST_RESULT_ESC;
        b->result_ptr = nullptr;
        return;
      case 0:
        reanchor(s);
        break;
      default:
        call = b->handle_key != nullptr;
        break;
    }

    if (call) {
      ListNode* const old_cursor = s.cursor;
      const int32_t old_count = b->list->count;
      int16_t answer = b->handle_key(key, static_cast<int16_t>(b->row + s.r), b, &s.cursor);
      if (answer >= 2) {
        pending = static_cast<KeyCode>(answer);
        // Enter answered with Enter moves down instead of calling the callback again for the same
        // row.
        if (key == KEY_ENTER && pending == KEY_ENTER) pending = KEY_DOWN;
        have_pending = true;
      }
      // Must come before the pending key is handled, which relies on cursor and r agreeing again.
      settle_after_callback(s, old_cursor, old_count);
      continue;
    }

    if (moves && !move(s, d)) return;
  }
}
