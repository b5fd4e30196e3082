// The list browser on the headless machine: a list of made-up one-letter rows
// browsed on the root window, keys from the script, the page read back from
// video memory (text and attribute of every row), and every call of the two
// callbacks logged.

#include "ui/lists/browser/list_browser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "ui/input/keys/keyboard.h"
#include "ui/lists/container/linked_list.h"
#include "ui/screen/video.h"

namespace {

// Window coordinates count from 1, while the headless accessors count from 0. That is why checks
// read from column kCol - 1 and row kRow - 1.
constexpr int kCol = 3;    // window column of the rows
constexpr int kRow = 2;    // window row of the first row
constexpr int kWidth = 6;  // cells per row
// Differs from both colours the rows are drawn in, so a row the browser never drew still carries
// it and view() marks that row with '?'.
constexpr uint8_t kFillAttr = 0x0C;

// Holds 11 characters and the NUL; "Bartholomew", the longest name used here, fits exactly.
struct Name {
  char text[12];
};

// One call of the line callback. The node is stored as its list index at the time of the call, so
// expectations can be written as plain numbers.
struct LineCall {
  int index;
  uint16_t flags;
  bool operator==(const LineCall&) const = default;
};

// One call of the key callback: the key, the window row it was told, and the list index of the
// cursor before the callback acted.
struct KeyCall {
  KeyCode key;
  int16_t row;
  int cursor;
  bool operator==(const KeyCall&) const = default;
};

// Found by gtest when a comparison fails, because it sits in the namespace of its type. std::hex
// stays set on a stream, so std::dec has to follow each hex number.
std::ostream& operator<<(std::ostream& out, const LineCall& c) {
  return out << "{" << c.index << ", 0x" << std::hex << c.flags << std::dec << "}";
}
std::ostream& operator<<(std::ostream& out, const KeyCall& c) {
  return out << "{key 0x" << std::hex << c.key << std::dec << ", row " << c.row << ", cursor " << c.cursor << "}";
}

// The BIOS word that key_read turns into `key`.
uint16_t bios_word(KeyCode key) {
  // An extended key carries 0x20 in its low byte where the BIOS word has 0, so 0x4820 is pushed as
  // 0x4800. A plain space, 0x20, is not above 0xFF and passes unchanged.
  if (key > 0xFF && (key & 0xFF) == 0x20) return static_cast<uint16_t>(key & 0xFF00);
  return key;
}

class ListBrowserTest : public ScreenFixture {
 public:  // the case tables act on the fixture from lambdas
  void SetUp() override {
    ScreenFixture::SetUp();
    // The browser takes plain function pointers, so the static callbacks can reach the fixture
    // only through this pointer. It must be set before the first browse.
    self = this;
    // The rows are appended from a local that dies with each loop pass, so the list has to keep
    // its own copies.
    list_init(&list, sizeof(Name), LIST_COPY, 0);
    browser = ListBrowser{};
    browser.list = &list;
    browser.format_line = format_line;
    browser.handle_key = nullptr;
    browser.col = kCol;
    browser.row = kRow;
    browser.width = kWidth;
    browser.rows = 4;
    // Marks the area and a margin right of it, so blanks and clipping show.
    for (int r = 0; r < 12; ++r) video_fill('#', kFillAttr, kCol - 2, kRow - 1 + r, kWidth + 5);
  }
  // key_filter and self outlive the fixture object, so both are cleared here to keep one test from
  // reaching into the next.
  void TearDown() override {
    list_clear(&list);
    key_filter = nullptr;
    self = nullptr;
  }

  // One row per name.
  void make_named(const std::vector<std::string>& names) {
    list_clear(&list);
    for (const std::string& name : names) {
      Name n{};
      std::snprintf(n.text, sizeof n.text, "%s", name.c_str());
      ASSERT_EQ(list_append(&list, &n), 1);
    }
  }
  // One row per letter.
  void make_rows(const std::string& letters) {
    std::vector<std::string> names;
    for (char c : letters) names.push_back(std::string(1, c));
    make_named(names);
  }

  // Keys are queued before list_browse runs, because that call returns only when a key or the idle
  // limit ends it. A script therefore finishes with an ending key, usually Esc.
  void press(std::initializer_list<KeyCode> pressed) {
    for (KeyCode k : pressed) headless_push_key(bios_word(k));
  }

  // Parks the reaction in on_key and installs the static handle_key, which logs the call and then
  // forwards to it. A null reaction is allowed: calls are still logged and answered with 0.
  void use_key_callback(std::function<int16_t(KeyCode, ListNode**)> reaction) {
    on_key = std::move(reaction);
    browser.handle_key = handle_key;
  }

  // Walks the list from its head. A node that is not in the list, null included, gives -1, which
  // the callbacks' logs and checks rely on.
  int index_of(const ListNode* node) const {
    int i = 0;
    for (const ListNode* n = list.head; n != nullptr; n = n->next, ++i)
      if (n == node) return i;
    return -1;
  }
  // Stops at the end of the list, so an index past the last node gives null.
  ListNode* node_at(int index) const {
    ListNode* n = list.head;
    while (index-- > 0 && n != nullptr) n = n->next;
    return n;
  }
  const char* name_of(const void* element) const { return static_cast<const Name*>(element)->text; }

  // The page as shown: rows joined by '|', the cursor row in brackets, a row
  // in any attribute other than the two the browser uses marked with '?'.
  std::string view() const {
    // Reads the attributes from the browser, so it must run after list_browse has replaced zero
    // attributes with real colours. A blank row adds only its separator: three names on five rows
    // end in "||".
    std::string out;
    for (int i = 0; i < browser.rows; ++i) {
      const int y = kRow - 1 + i;
      std::string text = headless_row_text(y).substr(kCol - 1, kWidth);
      // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
      // text is erased.
      text.erase(text.find_last_not_of(' ') + 1);
      // The first cell of the row stands for the colour of all of it.
      const uint8_t attr = headless_cell_attr(kCol - 1, y);
      if (i > 0) out += '|';
      if (text.empty()) continue;
      if (attr == browser.cursor_attr) {
        out += "[" + text + "]";
      } else if (attr == browser.normal_attr) {
        out += text;
      } else {
        out += "?" + text;
      }
    }
    return out;
  }

  // Logs the index and flags, then returns a pointer into the node's own element, so the text
  // lasts as long as the node does.
  static const char* format_line(LinkedList* l, ListNode* node, uint16_t flags) {
    EXPECT_EQ(l, &self->list);
    const int index = self->index_of(node);
    EXPECT_GE(index, 0) << "line callback called with a node not in the list";
    self->lines.push_back({index, flags});
    return static_cast<const Name*>(node->data)->text;
  }

  static int16_t handle_key(KeyCode key, int16_t row, ListBrowser* b, ListNode** cursor) {
    EXPECT_EQ(b, &self->browser);
    // Logged before the reaction runs, so the entry shows the cursor as the browser passed it even
    // when the reaction moves it or deletes its node.
    self->keys.push_back({key, row, self->index_of(*cursor)});
    return self->on_key ? self->on_key(key, cursor) : int16_t{0};
  }

  static inline ListBrowserTest* self = nullptr;
  LinkedList list{};
  ListBrowser browser{};
  std::vector<LineCall> lines;
  std::vector<KeyCall> keys;
  std::function<int16_t(KeyCode, ListNode**)> on_key;
};

// Arrow and page keys over ten rows on a page of four.
TEST_F(ListBrowserTest, MovementKeysMoveTheCursorAndScroll) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    const char* page;
  };
  const Case cases[] = {
      {"start", {}, "[A]|B|C|D"},
      {"down twice", {KEY_DOWN, KEY_DOWN}, "A|B|[C]|D"},
      {"right and left like down and up", {KEY_RIGHT, KEY_RIGHT, KEY_LEFT}, "A|[B]|C|D"},
      {"down off the bottom scrolls one row", {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, "B|C|D|[E]"},
      {"up at the top stays", {KEY_UP, KEY_LEFT, KEY_PGUP}, "[A]|B|C|D"},
      {"pgdn from the top stays on the page", {KEY_PGDN}, "A|B|C|[D]"},
      {"second pgdn shows the cursor at the bottom", {KEY_PGDN, KEY_PGDN}, "D|E|F|[G]"},
      {"pgup leaves the cursor on the top row", {KEY_PGDN, KEY_PGDN, KEY_PGUP}, "[D]|E|F|G"},
      {"pgdn stops at the last row", {KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN}, "G|H|I|[J]"},
      {"pgdn near the end moves as far as it can", {KEY_DOWN, KEY_PGDN, KEY_PGDN, KEY_PGDN}, "G|H|I|[J]"},
      {"up off the top scrolls one row", {KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_UP, KEY_UP, KEY_UP, KEY_UP}, "[F]|G|H|I"},
      {"pgup from inside the page", {KEY_PGDN, KEY_PGDN, KEY_UP, KEY_PGUP}, "[C]|D|E|F"},
      {"home and end are no browser keys", {KEY_DOWN, KEY_END, KEY_HOME}, "A|[B]|C|D"},
      {"other keys are ignored without a callback", {'x', KEY_F1, KEY_INS}, "[A]|B|C|D"},
  };
  // Page keys move the cursor by one row less than the page, here three. PgDn goes from index 0 to
  // 3, 6 and 9, so the page stays put, then starts at D, then at G. After one Down the steps are
  // 1, 4, 7 and then 9, cut short at the last row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_rows("ABCDEFGHIJ");
    for (KeyCode k : c.keys) headless_push_key(bios_word(k));
    press({KEY_ESC});
    list_browse(&browser);
    EXPECT_EQ(browser.result, LIST_RESULT_ESC);
    EXPECT_EQ(browser.result_ptr, nullptr);
    EXPECT_EQ(view(), c.page);
    // An empty queue shows that the final Esc, and no earlier key, ended the browse.
    EXPECT_EQ(headless_keys_left(), 0u);
  }
}

TEST_F(ListBrowserTest, PageDrawFlagsMarkTopAndBottomRows) {
  struct Case {
    const char* name;
    const char* rows;
    int16_t page_rows;
    // In these flags 0x40 marks the top row of the page and 0x80 the last row that holds a node,
    // so a lone node gets 0xC0. The cursor row is then drawn again by itself: 0x61 is 0x01 for a
    // single-row draw, 0x20 for the cursor and 0x40 for the top. That second draw carries no 0x80,
    // even on a one-row page.
    std::vector<LineCall> first_draw;  // the page, then the cursor row
  };
  const Case cases[] = {
      {"full page", "ABCDEF", 4, {{0, 0x40}, {1, 0}, {2, 0}, {3, 0x80}, {0, 0x61}}},
      {"list shorter than the page", "ABC", 5, {{0, 0x40}, {1, 0}, {2, 0x80}, {0, 0x61}}},
      {"list as long as the page", "ABCD", 4, {{0, 0x40}, {1, 0}, {2, 0}, {3, 0x80}, {0, 0x61}}},
      {"one node on one row", "A", 1, {{0, 0xC0}, {0, 0x61}}},
      {"one node on a page", "A", 3, {{0, 0xC0}, {0, 0x61}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_rows(c.rows);
    browser.rows = c.page_rows;
    // The log runs on across browses, so it is emptied to leave just this case's calls.
    lines.clear();
    press({KEY_ESC});
    list_browse(&browser);
    EXPECT_EQ(lines, c.first_draw);
  }
}

TEST_F(ListBrowserTest, RowsPastTheEndAreBlankAndRowsAreClipped) {
  make_named({"Ann", "Bartholomew", "Cy"});
  browser.rows = 5;
  press({KEY_DOWN, KEY_ESC});
  list_browse(&browser);
  // Six cells per row cut "Bartholomew" to "Bartho", and the two rows past the last node are
  // blanked, since the '#' fill would otherwise show there.
  EXPECT_EQ(view(), "Ann|[Bartho]|Cy||");
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(headless_cell_char(kCol - 1 + kWidth, kRow - 1 + i), '#') << "nothing is written right of the rows";
  }
  EXPECT_EQ(headless_cell_char(kCol - 2, kRow - 1), '#') << "nor left of them";
}

TEST_F(ListBrowserTest, SingleRowRedrawsAfterAMoveWithinThePage) {
  make_rows("ABCDEFGH");
  press({KEY_DOWN});
  press({KEY_UP, KEY_ESC});
  list_browse(&browser);
  // A move within the page costs two single-row draws: the old row in plain colour first, then the
  // new cursor row. The old row gets just 0x01, even when it is the top one.
  const std::vector<LineCall> expected = {
      {0, 0x40}, {1, 0},    {2, 0}, {3, 0x80}, {0, 0x61},  // page and cursor
      {0, 0x01}, {1, 0x21},                                // Down: A plain, B cursor
      {1, 0x01}, {0, 0x61},                                // Up: B plain, A cursor on top
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(ListBrowserTest, ScrollingRedrawsThePageBeforeTheCursorRow) {
  make_rows("ABCDEFGH");
  press({KEY_PGDN, KEY_DOWN, KEY_ESC});
  list_browse(&browser);
  // PgDn reaches index 3, the bottom of the first page, and Down then scrolls to indices 1 to 4.
  // That makes four page rows plus the cursor row, the last five calls. Stepping back five is in
  // range because the first draw alone makes five.
  const std::vector<LineCall> tail(lines.end() - 5, lines.end());
  const std::vector<LineCall> expected = {{1, 0x40}, {2, 0}, {3, 0}, {4, 0x80}, {4, 0x21}};
  EXPECT_EQ(tail, expected);
}

TEST_F(ListBrowserTest, OneNodeListWithStopAtEnds) {
  struct Case {
    const char* name;
    int16_t stop_at_ends;
    // Page size decides whether a page key ends the browse. It asks for rows - 1 steps: two on
    // three rows, which does not end it, one on two rows, which does, and none on a single row.
    int16_t rows;
    KeyCode key;
    uint16_t result;
  };
  const Case cases[] = {
      {"up ends", 1, 3, KEY_UP, LIST_RESULT_END},
      {"down ends", 1, 3, KEY_DOWN, LIST_RESULT_END},
      {"left ends", 1, 3, KEY_LEFT, LIST_RESULT_END},
      {"right ends", 1, 3, KEY_RIGHT, LIST_RESULT_END},
      {"pgup on three rows does not", 1, 3, KEY_PGUP, LIST_RESULT_ESC},
      {"pgdn on three rows does not", 1, 3, KEY_PGDN, LIST_RESULT_ESC},
      {"pgup on two rows moves one and ends", 1, 2, KEY_PGUP, LIST_RESULT_END},
      {"pgdn on two rows moves one and ends", 1, 2, KEY_PGDN, LIST_RESULT_END},
      {"pgdn on one row moves nothing", 1, 1, KEY_PGDN, LIST_RESULT_ESC},
      {"without stop_at_ends up stays", 0, 3, KEY_UP, LIST_RESULT_ESC},
      {"without stop_at_ends down stays", 0, 3, KEY_DOWN, LIST_RESULT_ESC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_rows("A");
    browser.stop_at_ends = c.stop_at_ends;
    browser.rows = c.rows;
    // Starts out non-null, so the null check below proves that the browse wrote the field.
    browser.result_ptr = &browser;  // must be overwritten
    press({c.key, KEY_ESC});
    list_browse(&browser);
    EXPECT_EQ(browser.result, c.result);
    EXPECT_EQ(browser.result_ptr, nullptr);
    // When the first key ends the browse, the Esc behind it is still queued. It is drained at the
    // bottom of the loop so that it cannot end the next case's browse.
    EXPECT_EQ(headless_keys_left(), c.result == LIST_RESULT_END ? 1u : 0u);
    std::string expected_page = "[A]";
    for (int i = 1; i < c.rows; ++i) expected_page += "|";
    EXPECT_EQ(view(), expected_page);
    while (headless_keys_left() > 0) key_read();
  }
}

TEST_F(ListBrowserTest, StopAtEndsOnlyAtTheEnds) {
  make_rows("ABC");
  browser.stop_at_ends = 1;
  // The cursor goes A, B, C, B, C. Reaching the last node does not end the browse; the fifth key,
  // which tries to go beyond it, does.
  press({KEY_DOWN, KEY_DOWN, KEY_UP, KEY_DOWN, KEY_DOWN, KEY_ESC});
  list_browse(&browser);
  EXPECT_EQ(browser.result, LIST_RESULT_END);
  EXPECT_EQ(headless_keys_left(), 1u) << "the fifth key moved past the last node";
  // The page has four rows and the list three nodes, hence the empty last row.
  EXPECT_EQ(view(), "A|B|[C]|");
  key_read();
}

TEST_F(ListBrowserTest, EnterAndCtrlEnterEndWithTheCursorsElement) {
  struct Case {
    const char* name;
    bool callback;
    std::vector<KeyCode> keys;
    uint16_t result;
    const char* element;  // null when result_ptr must be null
    // Counts how often the callback was asked. Ctrl-Enter with a callback ends with 13 just as a
    // plain Enter does without one, and the callback is not called for it.
    std::size_t callback_calls;
  };
  const Case cases[] = {
      {"enter without callback", false, {KEY_DOWN, KEY_ENTER}, 13, "B", 0},
      {"ctrl-enter without callback is ignored", false, {KEY_DOWN, KEY_CTRL_ENTER, KEY_ESC}, 27, nullptr, 0},
      {"ctrl-enter with callback", true, {KEY_DOWN, KEY_DOWN, KEY_CTRL_ENTER}, 13, "C", 0},
      {"enter goes to the callback", true, {KEY_ENTER, KEY_ESC}, 27, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_rows("ABCD");
    keys.clear();
    // With no reaction the callback answers 0, so an Enter handed to it does not end the browse
    // and the Esc behind it is needed.
    on_key = nullptr;
    browser.handle_key = c.callback ? handle_key : nullptr;
    for (KeyCode k : c.keys) headless_push_key(bios_word(k));
    list_browse(&browser);
    EXPECT_EQ(browser.result, c.result);
    if (c.element == nullptr) {
      EXPECT_EQ(browser.result_ptr, nullptr);
    } else {
      // Stops the test before name_of would read through a null pointer.
      ASSERT_NE(browser.result_ptr, nullptr);
      EXPECT_STREQ(name_of(browser.result_ptr), c.element);
    }
    EXPECT_EQ(keys.size(), c.callback_calls);
  }
}

TEST_F(ListBrowserTest, InNodeListEndsWithTheElementItself) {
  LinkedList in_node{};
  list_init(&in_node, sizeof(Name), LIST_IN_NODE, 0);
  Name a{"first"};
  Name b{"second"};
  ASSERT_EQ(list_append(&in_node, &a), 1);
  ASSERT_EQ(list_append(&in_node, &b), 1);
  browser.list = &in_node;
  // The fixture's formatter insists on its own list and reads node->data. This list keeps each
  // element inside its node, so list_element has to find it.
  browser.format_line = [](LinkedList* l, ListNode* n, uint16_t) -> const char* {
    return static_cast<const Name*>(list_element(l, n))->text;
  };
  press({KEY_DOWN, KEY_ENTER});
  list_browse(&browser);
  EXPECT_EQ(browser.result, LIST_RESULT_ENTER);
  // The result must be the address inside the tail node, not that of the local b which was
  // appended.
  EXPECT_EQ(browser.result_ptr, list_element(&in_node, in_node.tail));
  EXPECT_STREQ(name_of(browser.result_ptr), "second");
  // TearDown clears just the fixture's list, so this local one is cleared here.
  list_clear(&in_node);
}

TEST_F(ListBrowserTest, EscRouting) {
  struct Case {
    const char* name;
    uint16_t options;
    bool callback;
    // Zero means the callback takes no further action on 'x'. With KEY_ESC the answer is handled
    // as an Esc: it ends the browse when bit 0 is clear and returns to the callback when it is
    // set, so the log then reads 'x', 27.
    KeyCode returns_for_x;  // what the callback answers to 'x'
    std::vector<KeyCode> keys;
    uint16_t result;
    std::vector<KeyCode> seen;
  };
  const Case cases[] = {
      {"esc ends, callback not asked", 0, true, 0, {KEY_ESC}, 27, {}},
      {"options bit 0 hands esc to the callback", LIST_ESC_TO_KEY, true, 0, {KEY_ESC, KEY_CTRL_ENTER}, 13, {27}},
      {"options bit 0 without callback ends", LIST_ESC_TO_KEY, false, 0, {KEY_ESC}, 27, {}},
      {"callback answering esc ends the browse", 0, true, KEY_ESC, {'x'}, 27, {'x'}},
      {"answered esc goes back to the callback with bit 0",
       LIST_ESC_TO_KEY,
       true,
       KEY_ESC,
       {'x', KEY_CTRL_ENTER},
       13,
       {'x', 27}},
      {"key 0xFFFF ends even with bit 0", LIST_ESC_TO_KEY, true, 0, {KEY_F10}, 27, {}},
      {"options bit 2 hands ctrl-enter to the callback",
       LIST_CTRL_ENTER_TO_KEY,
       true,
       0,
       {KEY_CTRL_ENTER, KEY_ESC},
       27,
       {KEY_CTRL_ENTER}},
      {"options bit 2 without callback ignores ctrl-enter",
       LIST_CTRL_ENTER_TO_KEY,
       false,
       0,
       {KEY_CTRL_ENTER, KEY_ESC},
       27,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_rows("ABC");
    keys.clear();
    browser.options = c.options;
    const KeyCode answer = c.returns_for_x;
    on_key = [answer](KeyCode key, ListNode**) -> int16_t {
      return key == 'x' ? static_cast<int16_t>(answer) : int16_t{0};
    };
    browser.handle_key = c.callback ? handle_key : nullptr;
    // Turns F10 into 0xFFFF, which gives the script a way to deliver that key. It must end the
    // browse without the callback seeing it, even with bit 0 set.
    key_filter = [](KeyCode k) -> KeyCode { return k == KEY_F10 ? 0xFFFF : k; };
    for (KeyCode k : c.keys) headless_push_key(bios_word(k));
    list_browse(&browser);
    key_filter = nullptr;
    EXPECT_EQ(browser.result, c.result);
    std::vector<KeyCode> seen;
    for (const KeyCall& k : keys) seen.push_back(k.key);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(headless_keys_left(), 0u);
  }
}

// A callback result of 2 or more is the next key, processed as if typed.
TEST_F(ListBrowserTest, CallbackResultIsTakenAsTheNextKey) {
  struct Case {
    const char* name;
    // An answer of 13 depends on the key that caused it. After Enter it moves the cursor down and
    // is not offered to the callback again; after 'n' it goes to the callback as an Enter. Two
    // Enters thus log indices 0 and 1 and leave the cursor on C.
    std::function<int16_t(KeyCode, ListNode**)> reaction;
    std::vector<KeyCode> keys;
    std::vector<KeyCall> seen;
    const char* page;
  };
  const Case cases[] = {
      {"13 after enter becomes down",
       // Bounded, so that a browser handing 13 straight back fails instead of hanging.
       [](KeyCode k, ListNode**) -> int16_t { return k == KEY_ENTER && self->keys.size() < 8 ? 13 : 0; },
       {KEY_ENTER, KEY_ENTER, KEY_ESC},
       {{13, kRow, 0}, {13, kRow + 1, 1}},
       "A|B|[C]|D"},
      {"13 after another key is enter for the callback",
       [](KeyCode k, ListNode**) -> int16_t { return k == 'n' ? 13 : 0; },
       {'n', KEY_ESC},
       {{'n', kRow, 0}, {13, kRow, 0}},
       "[A]|B|C|D"},
      {"down from the callback moves the cursor",
       [](KeyCode k, ListNode**) -> int16_t { return k == 'n' ? KEY_DOWN : 0; },
       {'n', 'n', KEY_ESC},
       {{'n', kRow, 0}, {'n', kRow + 1, 1}},
       "A|B|[C]|D"},
      {"pgdn from the callback",
       [](KeyCode k, ListNode**) -> int16_t { return k == 'n' ? KEY_PGDN : 0; },
       {'n', 'n', KEY_ESC},
       {{'n', kRow, 0}, {'n', kRow + 3, 3}},
       "D|E|F|[G]"},
      {"a handed key comes back to the callback",
       [](KeyCode k, ListNode**) -> int16_t { return k == 'y' ? 'z' : 0; },
       {'y', KEY_ESC},
       {{'y', kRow, 0}, {'z', kRow, 0}},
       "[A]|B|C|D"},
      {"1 and negative results are nothing more",
       [](KeyCode k, ListNode**) -> int16_t { return k == 'a' ? 1 : -1; },
       {'a', 'b', KEY_DOWN, KEY_ESC},
       {{'a', kRow, 0}, {'b', kRow, 0}},
       "A|[B]|C|D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_rows("ABCDEFGHIJ");
    // Besides keeping the log to one case, this resets the count that the first reaction uses as
    // its limit.
    keys.clear();
    use_key_callback(c.reaction);
    for (KeyCode k : c.keys) headless_push_key(bios_word(k));
    list_browse(&browser);
    EXPECT_EQ(browser.result, LIST_RESULT_ESC);
    EXPECT_EQ(keys, c.seen);
    EXPECT_EQ(view(), c.page);
  }
}

// Callbacks that change the list or move the cursor; 'k' is the callback key,
// the keys before it place the cursor.
TEST_F(ListBrowserTest, CallbacksThatChangeTheListOrMoveTheCursor) {
  struct Case {
    const char* name;
    std::vector<KeyCode> setup;
    // Receives the fixture as an argument, so the table's lambdas need no captures, and the
    // address of the browser's cursor, so they can move it.
    std::function<void(ListBrowserTest&, ListNode**)> action;
    const char* page;
  };
  const Case cases[] = {
      {"append re-anchors around the unchanged cursor",
       {KEY_PGDN, KEY_DOWN, KEY_DOWN},
       [](ListBrowserTest& t, ListNode**) {
         // The setup keys put the cursor on index 5 with C to F on the page. A node added at the
         // far end must leave both as they are.
         Name n{"K"};
         ASSERT_EQ(list_append(&t.list, &n), 1);
       },
       "C|D|E|[F]"},
      {"delete above the cursor pulls in a row from above",
       {KEY_PGDN, KEY_DOWN, KEY_DOWN},
       [](ListBrowserTest& t, ListNode**) { list_delete(&t.list, t.node_at(3)); },
       "B|C|E|[F]"},
      {"delete of the cursor's node, cursor on the result",
       {KEY_PGDN, KEY_PGDN, KEY_PGDN},
       [](ListBrowserTest& t, ListNode** cursor) { *cursor = list_delete(&t.list, *cursor); },
       "F|G|H|[I]"},
      {"delete of the first node on the top row",
       {},
       [](ListBrowserTest& t, ListNode** cursor) { *cursor = list_delete(&t.list, *cursor); },
       "[B]|C|D|E"},
      {"cursor moved within the page keeps the page",
       {KEY_PGDN, KEY_DOWN, KEY_DOWN},
       [](ListBrowserTest& t, ListNode** cursor) { *cursor = t.node_at(3); },
       "C|[D]|E|F"},
      {"cursor moved to the bottom row keeps the page",
       {KEY_PGDN, KEY_DOWN, KEY_DOWN, KEY_UP, KEY_UP},
       [](ListBrowserTest& t, ListNode** cursor) { *cursor = t.node_at(5); },
       "C|D|E|[F]"},
      {"deleting every node above the cursor brings it to the top row",
       {KEY_DOWN, KEY_DOWN},
       [](ListBrowserTest& t, ListNode**) {
         // Each deletion reads the head anew, so A and B both go. C was on the third row and has
         // nothing left above it, so it becomes the top row.
         list_delete(&t.list, t.list.head);
         list_delete(&t.list, t.list.head);
       },
       "[C]|D|E|F"},
      {"cursor moved to the head from the first page",
       {KEY_DOWN, KEY_DOWN},
       [](ListBrowserTest& t, ListNode** cursor) { *cursor = t.list.head; },
       "[A]|B|C|D"},
      {"cursor moved off the page keeps its row",
       {KEY_DOWN},
       [](ListBrowserTest& t, ListNode** cursor) { *cursor = t.list.tail; },
       "I|[J]||"},
      {"sort keeps the page of nodes and shows the new order",
       {KEY_DOWN},
       [](ListBrowserTest& t, ListNode**) {
         // Comparing b with a sorts in descending order. The sort moves elements between nodes
         // that stay in place, so the cursor remains on the second node, which now holds I.
         ASSERT_EQ(list_sort(&t.list,
                             [](const void* a, const void* b) -> int16_t {
                               return static_cast<int16_t>(static_cast<const Name*>(b)->text[0] -
                                                           static_cast<const Name*>(a)->text[0]);
                             }),
                   1);
       },
       "J|[I]|H|G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_rows("ABCDEFGHIJ");
    auto action = c.action;
    use_key_callback([this, action](KeyCode key, ListNode** cursor) -> int16_t {
      if (key == 'k') action(*this, cursor);
      // The answer is 0 in every case, so the page has to follow changes to the list or cursor
      // without being told of them.
      return 0;
    });
    for (KeyCode k : c.setup) headless_push_key(bios_word(k));
    press({'k', KEY_ESC});
    list_browse(&browser);
    EXPECT_EQ(browser.result, LIST_RESULT_ESC);
    EXPECT_EQ(view(), c.page);
  }
}

TEST_F(ListBrowserTest, CallbackGetsTheWindowRowOfTheCursor) {
  make_rows("ABCDEFGHIJ");
  // A different start row shows that the row passed to the callback comes from the browser's own
  // setting. view() reads from kRow and is not used here.
  browser.row = 5;
  use_key_callback(nullptr);
  press({'a', KEY_DOWN, KEY_DOWN, 'b', KEY_PGDN, KEY_PGDN, 'c', KEY_PGUP, 'd', KEY_ESC});
  list_browse(&browser);
  // The row is the start row plus the cursor's place on the page. The second PgDn puts index 8 on
  // the bottom row, 5 + 3 = 8, and PgUp puts index 5 on the top row, 5. Movement keys do not reach
  // the callback.
  const std::vector<KeyCall> expected = {{'a', 5, 0}, {'b', 7, 2}, {'c', 8, 8}, {'d', 5, 5}};
  EXPECT_EQ(keys, expected);
}

TEST_F(ListBrowserTest, ZeroAttributesResolveToTheLibraryColours) {
  struct Case {
    const char* name;
    uint8_t normal_in, cursor_in;
    uint16_t library_normal, library_reverse;
    uint8_t normal_out, cursor_out;
  };
  const Case cases[] = {
      {"defaults", 0, 0, 7, 0x70, 7, 0x70},
      {"library colours changed", 0, 0, 0x1E, 0x4F, 0x1E, 0x4F},
      {"own colours kept", 0x17, 0x71, 7, 0x70, 0x17, 0x71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_rows("ABC");
    attr_normal = c.library_normal;
    attr_reverse = c.library_reverse;
    // The browse writes the resolved colours back into these fields, so they are set again for
    // each case; otherwise the first case's colours would count as the caller's own.
    browser.normal_attr = c.normal_in;
    browser.cursor_attr = c.cursor_in;
    press({KEY_DOWN, KEY_ESC});
    list_browse(&browser);
    EXPECT_EQ(browser.normal_attr, c.normal_out);
    EXPECT_EQ(browser.cursor_attr, c.cursor_out);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // One Down puts the cursor on index 1, so that row alone has the cursor colour.
      const uint8_t want = i == 1 ? c.cursor_out : c.normal_out;
      EXPECT_EQ(headless_cell_attr(kCol - 1, kRow - 1 + i), want);
    }
  }
}

// The idle rule. The clock starts at tick 1, so the k-th counted second falls
// on tick 18 k; an empty poll lets one tick pass.
class ListBrowserIdleTest : public ListBrowserTest {
 protected:
  void SetUp() override {
    ListBrowserTest::SetUp();
    // Set after the base SetUp, so that the fixture's own preparation cannot disturb the starting
    // tick.
    headless_set_ticks(1);
    make_rows("ABCDEF");
    browser.idle_seconds = 5;
  }
};

TEST_F(ListBrowserIdleTest, FiveSecondsDoNotEndTheBrowseTheSixthDoes) {
  struct Case {
    const char* name;
    // The values sit around the limit: 18 * 6 - 2 is 106 ticks, which takes the clock from 1 to
    // 107, one short of the sixth second at tick 108.
    uint32_t pause;  // ticks before the Esc key arrives
    uint16_t result;
    uint32_t seconds;  // seconds counted during the browse
  };
  const Case cases[] = {
      {"key within the first second", 3, LIST_RESULT_ESC, 0},
      {"key after five seconds", 18 * 5 + 1, LIST_RESULT_ESC, 5},
      {"key just before the sixth second", 18 * 6 - 2, LIST_RESULT_ESC, 5},
      // key_poll counts the sixth second and finds the key in the same call
      {"sixth second on the poll that finds the key", 18 * 6, LIST_RESULT_ESC, 6},
      {"sixth second passes", 18 * 6 + 1, LIST_RESULT_IDLE, 6},
      {"a long wait", 18 * 40, LIST_RESULT_IDLE, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the Esc that an idle end leaves queued. The tick and the polling state are set after
    // it, so each case counts its seconds from the same point.
    headless_reset();
    headless_set_ticks(1);
    key_poll_reset();
    // An arbitrary start, so the check below measures the seconds added and does not depend on
    // counting from zero.
    seconds_count = 100;
    headless_push_pause(c.pause);
    press({KEY_ESC});
    list_browse(&browser);
    EXPECT_EQ(browser.result, c.result);
    EXPECT_EQ(seconds_count - 100, c.seconds);
    if (c.result == LIST_RESULT_IDLE) {
      // An idle end hands back the node, unlike Enter, which hands back the element.
      EXPECT_EQ(browser.result_ptr, list.head) << "the cursor node itself";
      EXPECT_EQ(headless_keys_left(), 1u);
    } else {
      EXPECT_EQ(browser.result_ptr, nullptr);
      EXPECT_EQ(headless_keys_left(), 0u);
    }
  }
}

TEST_F(ListBrowserIdleTest, IdleEndReportsTheCurrentCursorNode) {
  press({KEY_DOWN, KEY_DOWN});
  // Eight seconds, beyond the sixth that ends the browse, so the Esc behind the pause is not
  // reached.
  headless_push_pause(18 * 8);
  press({KEY_ESC});
  list_browse(&browser);
  EXPECT_EQ(browser.result, LIST_RESULT_IDLE);
  EXPECT_EQ(browser.result_ptr, node_at(2));
}

TEST_F(ListBrowserIdleTest, IdleCountsFromEachKey) {
  // Four seconds, a key, four more: never six seconds without a key.
  headless_push_pause(18 * 4);
  press({KEY_DOWN});
  headless_push_pause(18 * 4);
  press({KEY_DOWN, KEY_ESC});
  list_browse(&browser);
  EXPECT_EQ(browser.result, LIST_RESULT_ESC);
  EXPECT_EQ(view(), "A|B|[C]|D");
}

TEST_F(ListBrowserIdleTest, OptionBitOneHandsKeyZeroToTheCallback) {
  browser.options = LIST_IDLE_TO_KEY;
  use_key_callback([](KeyCode, ListNode**) -> int16_t { return 0; });
  headless_push_pause(18 * 13);  // two idle periods of six seconds, and a bit
  press({KEY_ESC});
  list_browse(&browser);
  EXPECT_EQ(browser.result, LIST_RESULT_ESC);
  // Thirteen seconds hold two full periods of six, hence two calls with key 0. An answer of 0
  // leaves the browse running until Esc.
  const std::vector<KeyCall> expected = {{0, kRow, 0}, {0, kRow, 0}};
  EXPECT_EQ(keys, expected) << "each call starts a new idle period";
}

TEST_F(ListBrowserIdleTest, NonZeroIdleAnswerRedrawsAroundTheMovedCursor) {
  browser.options = LIST_IDLE_TO_KEY;
  use_key_callback([this](KeyCode key, ListNode** cursor) -> int16_t {
    // Any other key is left alone, so just the idle call moves the cursor.
    if (key != 0) return 0;
    *cursor = list.tail;
    // For the idle call, 1 tells the browser that something changed. The cursor keeps its row, the
    // second, so the page becomes E and F with two blank rows.
    return 1;
  });
  press({KEY_DOWN});
  headless_push_pause(18 * 7);
  press({KEY_ESC});
  list_browse(&browser);
  EXPECT_EQ(browser.result, LIST_RESULT_ESC);
  // Must hold before keys[0] is read. Seven seconds are enough for one idle call and too few for a
  // second.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], (KeyCall{0, kRow + 1, 1}));
  EXPECT_EQ(view(), "E|[F]||");
}

TEST_F(ListBrowserIdleTest, OptionBitOneWithoutCallbackWaitsForTheKey) {
  browser.options = LIST_IDLE_TO_KEY;
  // Twenty seconds pass the limit three times over. With the option set and nobody to ask, the
  // browse neither ends nor fails but goes on waiting.
  headless_push_pause(18 * 20);
  press({KEY_ESC});
  list_browse(&browser);
  EXPECT_EQ(browser.result, LIST_RESULT_ESC);
}

TEST_F(ListBrowserIdleTest, NoIdleLimitWithZeroSeconds) {
  // Zero switches the limit off and does not mean an immediate end: thirty idle seconds pass and
  // the Esc still decides the result.
  browser.idle_seconds = 0;
  headless_push_pause(18 * 30);
  press({KEY_ESC});
  list_browse(&browser);
  EXPECT_EQ(browser.result, LIST_RESULT_ESC);
}

}  // namespace
