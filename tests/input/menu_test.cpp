// Menus: moving the bar, choosing by Enter or hot letter, Esc, the flags,
// the callbacks, check boxes, what is drawn, and the pop-up's placement.
#include <string>
#include <vector>

#include "tests/input/dialog_test_support.h"
#include "ui/input/dialogs/menu.h"
#include "ui/screen/text_output.h"
#include "ui/screen/window_fill.h"
#include "ui/screen/window_frames.h"

namespace {

using MenuTest = DialogFixture;

// Four items one below the other at column 5, rows 3 to 6 of the bare screen.
std::vector<MenuItem> four_items() {
  // A pair of \1 bytes encloses the hot letter and is not drawn. The items keep these pointers
  // after the function returns, which works because string literals last for the whole program.
  const char* texts[] = {"\1A\1lpha", "\1B\1ravo", "\1C\1harlie", "\1D\1elta"};
  std::vector<MenuItem> items(4);
  for (int i = 0; i < 4; ++i) {
    items[i].col = 5;
    // Rows are 1-based here, while pictures count from 0, so the items appear in picture rows 2 to
    // 5.
    items[i].row = static_cast<uint16_t>(3 + i);
    items[i].letter = static_cast<char>('A' + i);
    items[i].value = static_cast<uint16_t>(10 + i);
    items[i].text = texts[i];
  }
  return items;
}

Menu menu_of(uint16_t flags, uint16_t current = 0) {
  Menu m;
  m.count = 4;
  m.flags = flags;
  m.current = current;
  return m;
}

// The return value is the item's letter or the key that ended the menu. The item's value and text
// come back through the Menu. The bar's position is kept apart from current, which changes only
// when MENU_STORE_CURRENT is set.
TEST_F(MenuTest, ChoosingAnItem) {
  struct Case {
    const char* name;
    uint16_t flags;
    uint16_t start;
    std::vector<KeyCode> keys;
    KeyCode expected;
    int chosen;        // item index whose value and text are handed back, -1 none
    uint16_t current;  // the Menu's current afterwards
  } cases[] = {
      {"Enter on the first", 0, 0, {KEY_ENTER}, 'A', 0, 0},
      {"Down then Enter", 0, 0, {KEY_DOWN, KEY_ENTER}, 'B', 1, 0},
      {"moving does not store current", 0, 0, {KEY_DOWN, KEY_DOWN, KEY_ENTER}, 'C', 2, 0},
      {"flag 0x04 stores the chosen index", MENU_STORE_CURRENT, 0, {KEY_DOWN, KEY_ENTER}, 'B', 1, 1},
      {"Up from the first wraps to the last", 0, 0, {KEY_UP, KEY_ENTER}, 'D', 3, 0},
      {"Down from the last wraps to the first", 0, 3, {KEY_DOWN, KEY_ENTER}, 'A', 0, 3},
      {"PgDn to the last", 0, 1, {KEY_PGDN, KEY_ENTER}, 'D', 3, 1},
      {"PgUp to the first", 0, 2, {KEY_PGUP, KEY_ENTER}, 'A', 0, 2},
      {"Left as Up", 0, 0, {KEY_LEFT, KEY_ENTER}, 'D', 3, 0},
      {"Right as Down", 0, 0, {KEY_RIGHT, KEY_ENTER}, 'B', 1, 0},
      {"start at current", 0, 2, {KEY_ENTER}, 'C', 2, 2},
      {"hot letter in lower case chooses at once", 0, 0, {'c'}, 'C', 2, 0},
      {"hot letter stores current with 0x04", MENU_STORE_CURRENT, 0, {'d'}, 'D', 3, 3},
      {"a letter no item has does nothing", 0, 0, {'z', KEY_ENTER}, 'A', 0, 0},
      {"Esc", 0, 1, {KEY_ESC}, KEY_ESC, -1, 1},
      {"Esc ignored with 0x01", MENU_NO_ESC, 0, {KEY_ESC, KEY_DOWN, KEY_ENTER}, 'B', 1, 0},
      {"function key without on_key does nothing", 0, 0, {KEY_F1, KEY_SHIFT_F10, KEY_ENTER}, 'A', 0, 0},
      {"Ctrl-Enter does nothing without check boxes", 0, 0, {KEY_CTRL_ENTER, KEY_ENTER}, 'A', 0, 0},
      {"Left ends the menu with 0x10", MENU_LEFT_RIGHT_END, 1, {KEY_LEFT}, KEY_LEFT, -2, 1},
      {"Right ends the menu with 0x10", MENU_LEFT_RIGHT_END, 1, {KEY_RIGHT}, KEY_RIGHT, -2, 1},
      {"Up still moves with 0x10", MENU_LEFT_RIGHT_END, 1, {KEY_UP, KEY_ENTER}, 'A', 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MenuItem> items = four_items();
    Menu m = menu_of(c.flags, c.start);
    // Values no item has are put in first, so a result that was cleared can be told from one that
    // was left alone.
    m.result_value = 99;
    m.result_text = "stale";
    push_codes(c.keys);
    EXPECT_EQ(menu_select(&m, items.data()), c.expected);
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(m.current, c.current);
    if (c.chosen >= 0) {
      EXPECT_EQ(m.result_value, items[c.chosen].value);
      EXPECT_EQ(m.result_text, items[c.chosen].text);
    } else if (c.chosen == -1) {
      EXPECT_EQ(m.result_value, 0);
      EXPECT_EQ(m.result_text, nullptr);
    } else {  // Left or Right: nothing chosen, nothing cleared
      EXPECT_EQ(m.result_value, 99);
    }
  }
}

// The callbacks are plain functions, so what they see is recorded at file scope.
MenuItem* seen_item = nullptr;
KeyCode on_key_calls = 0;

// The returned key takes the place of the typed one and goes through the normal handling, so the
// 'c' from F1 chooses item C as a hot letter would.
KeyCode map_function_keys(MenuItem* item, KeyCode key) {
  seen_item = item;
  ++on_key_calls;
  if (key == KEY_F1) return 'c';  // folded like a typed key
  if (key == KEY_F2) return 0;    // dropped
  return key;
}

// Of the four keys only F2 and F1 reach the callback; Down and x do not. It is given the item
// under the bar, which is item 1 after Down, before F1's replacement letter moves the bar on to
// item 2.
TEST_F(MenuTest, OnKeySeesOnlyFunctionKeys) {
  std::vector<MenuItem> items = four_items();
  Menu m = menu_of(0);
  m.on_key = map_function_keys;
  on_key_calls = 0;
  push_codes({KEY_DOWN, KEY_F2, 'x', KEY_F1});
  EXPECT_EQ(menu_select(&m, items.data()), 'C');
  EXPECT_EQ(on_key_calls, 2);
  EXPECT_EQ(seen_item, &items[1]);
}

std::vector<int> highlighted;
MenuItem* highlight_base = nullptr;
// The index is a pointer difference, so highlight_base must point at the start of the same item
// array before the menu runs.
void note_highlight(MenuItem* item) { highlighted.push_back(static_cast<int>(item - highlight_base)); }

// The callback also runs for the item the menu starts on: three moves give four entries, 0, 1, 2,
// 1, and Enter adds none.
TEST_F(MenuTest, OnHighlightFollowsTheBar) {
  std::vector<MenuItem> items = four_items();
  highlight_base = items.data();
  highlighted.clear();
  Menu m = menu_of(0);
  m.on_highlight = note_highlight;
  push_codes({KEY_DOWN, KEY_DOWN, KEY_UP, KEY_ENTER});
  menu_select(&m, items.data());
  EXPECT_EQ(highlighted, (std::vector<int>{0, 1, 2, 1}));
}

// With check boxes the value of an item is its on or off state. Enter flips it and the menu stays
// open. A hot letter only moves the bar: if 'd' flipped the item too, the Enter after it would
// turn item 3 off again.
TEST_F(MenuTest, CheckBoxes) {
  std::vector<MenuItem> items = four_items();
  items[1].value = 1;
  items[0].value = items[2].value = items[3].value = 0;
  Menu m = menu_of(MENU_CHECK_BOXES);
  push_codes({KEY_ENTER, KEY_DOWN, KEY_ENTER, 'd', KEY_ENTER, KEY_ESC});
  EXPECT_EQ(menu_select(&m, items.data()), KEY_ESC);
  EXPECT_EQ(items[0].value, 1);
  EXPECT_EQ(items[1].value, 0);
  EXPECT_EQ(items[2].value, 0);
  EXPECT_EQ(items[3].value, 1);

  // Marks one column left of the texts, in attr_bright, as the values are.
  const KeyPicture& first = picture(0);
  EXPECT_EQ(first.rows[2][3], ' ');
  EXPECT_EQ(static_cast<uint8_t>(first.rows[3][3]), MENU_CHECK_MARK);
  EXPECT_EQ(first.attr(3, 3), attr_bright);
  // The last picture was taken as Esc was read, after all the flips, so it shows the final marks:
  // items 0 and 3 on.
  const KeyPicture& last = key_pictures().back();
  const char marks[] = {last.rows[2][3], last.rows[3][3], last.rows[4][3], last.rows[5][3]};
  EXPECT_EQ(std::string(marks, 4), "\x10  \x10");

  // Ctrl-Enter ends a check box menu, though a plain menu ignores it.
  push_codes({KEY_CTRL_ENTER});
  EXPECT_EQ(menu_select(&m, items.data()), KEY_CTRL_ENTER);
}

// An attribute of 0 asks for the default, and menu_select writes the one it used back into the
// Menu. A Menu used again therefore carries 0x07 and 0x70, no longer zeros.
TEST_F(MenuTest, TheBarAndTheItemsAttributes) {
  struct Case {
    const char* name;
    uint16_t attribute, highlight;
    uint8_t normal_cell, bar_cell;
  } cases[] = {
      {"defaults", 0, 0, 0x07, 0x70},
      {"own attributes", 0x1E, 0x4F, 0x1E, 0x4F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    key_pictures().clear();
    std::vector<MenuItem> items = four_items();
    Menu m = menu_of(0, 1);
    m.attribute = c.attribute;
    m.highlight = c.highlight;
    push_codes({KEY_DOWN, 'd'});
    menu_select(&m, items.data());
    EXPECT_EQ(m.attribute, c.normal_cell);
    EXPECT_EQ(m.highlight, c.bar_cell);
    const KeyPicture& p = picture(0);
    EXPECT_EQ(p.text(4, 2, 5), "Alpha");
    EXPECT_EQ(p.attr(5, 2), c.normal_cell);
    EXPECT_EQ(p.attr(5, 3), c.bar_cell);         // "ravo" of the current item
    // The XOR flips the intensity bit whichever way it stood: 0x70 becomes 0x78, but 0x4F becomes
    // the dimmer 0x47.
    EXPECT_EQ(p.attr(4, 3), c.bar_cell ^ 0x08);  // its hot letter toggled bright
    // After Down the item left behind must have its normal colour back, and the next one must
    // carry the bar.
    EXPECT_EQ(picture(1).attr(5, 3), c.normal_cell);
    EXPECT_EQ(picture(1).attr(5, 4), c.bar_cell);
    // A hot letter: the bar jumps to the chosen item before it returns.
    EXPECT_EQ(headless_cell_attr(5, 4), c.normal_cell);
    EXPECT_EQ(headless_cell_attr(5, 5), c.bar_cell);
  }
}

TEST_F(MenuTest, WithoutABarOnlyTheCurrentItemIsDrawn) {
  // The dots show which cells the menu touches; a blank background would hide an item drawn as
  // spaces.
  window_fill_char(1, 1, 80 * 25, '.', 0x07);
  std::vector<MenuItem> items = four_items();
  Menu m = menu_of(MENU_NO_BAR, 2);
  push_codes({KEY_ENTER});
  EXPECT_EQ(menu_select(&m, items.data()), 'C');
  const KeyPicture& p = picture(0);
  EXPECT_EQ(p.text(4, 2, 7), ".......");
  // The two \1 bytes count towards the length though they take no cell, so the 7 letters of
  // Charlie are followed by 2 blanks.
  EXPECT_EQ(p.text(4, 4, 9), "Charlie  ");  // blanked over the longest text, 9 bytes
  EXPECT_EQ(p.attr(5, 4), 0x07);
  EXPECT_EQ(p.text(4, 5, 7), ".......");
}

// The longest text is 28 bytes with its two \1 marks, and the box is 4 wider, 32; four items and
// two frame rows make the height 6. The box opens two rows above the row asked for, but not above
// row 1. Column 70 is pulled back to 48, so the box ends at column 79.
TEST_F(MenuTest, PopupPlacement) {
  const char* texts[] = {"add \1B\1asic definitions", "\1L\1oad default configuration",
                         "\1R\1ead definitions from file", "\1W\1rite definitions to file "};
  struct Case {
    const char* name;
    int col, row;
    int cursor_col, cursor_row;  // 1-based, for a 0 column or row
    int expected_col, expected_row;
  } cases[] = {
      {"the file menu", 25, 10, 1, 1, 25, 8},
      {"near the right edge", 70, 10, 1, 1, 48, 8},
      {"near the top", 25, 1, 1, 1, 25, 1},
      {"at the cursor", 0, 0, 40, 12, 40, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    key_pictures().clear();
    std::vector<MenuItem> items(4);
    for (int i = 0; i < 4; ++i) {
      items[i].letter = "BLRW"[i];
      items[i].value = static_cast<uint16_t>(i);
      items[i].text = texts[i];
    }
    Menu m;
    m.count = 4;
    // A known style is set beforehand to check that the caller still has it after the pop-up has
    // drawn its own frame.
    set_frame_style(1);
    // The cursor matters only in the row that passes 0 for column and row: there 40, 12 gives a
    // box at 40, 10.
    cursor_set(c.cursor_col, c.cursor_row);
    push_codes({'w'});
    EXPECT_EQ(menu_popup(c.col, c.row, attr_normal, &m, items.data()), 'W');
    EXPECT_EQ(m.result_value, 3);
    EXPECT_EQ(current_frame_style, 1);
    EXPECT_EQ(window_top->below, nullptr);
    const KeyPicture& p = picture(0);
    EXPECT_EQ(p.col, c.expected_col);
    EXPECT_EQ(p.row, c.expected_row);
    EXPECT_EQ(p.width, 32);
    EXPECT_EQ(p.height, 6);
    EXPECT_EQ(p.flags, WIN_ZOOM | 0x07);
    EXPECT_EQ(static_cast<uint8_t>(p.rows[p.row - 1][p.col - 1]), 0xDA);  // single-line frame
    for (int i = 0; i < 4; ++i) {
      // menu_popup writes positions into the caller's items, counted from the window: column 2 and
      // rows 1 to 4. That is why the loop above sets no col or row.
      EXPECT_EQ(items[i].col, 2);
      EXPECT_EQ(items[i].row, i + 1);
    }
    // Window column 2 is screen column p.col + 1 when counted from 0, and the second item's window
    // row 2 is p.row + 1.
    EXPECT_EQ(p.text(p.col + 1, p.row + 1, 26), "Load default configuration");
  }
}

}  // namespace
