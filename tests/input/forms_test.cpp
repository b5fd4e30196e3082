// Forms: the field-to-field rule, the yes/no marker, the accept and cancel
// boxes, and a whole form loop driven by them.
#include <cstring>
#include <string>
#include <vector>

#include "tests/input/dialog_test_support.h"
#include "ui/input/dialogs/field_editor.h"
#include "ui/input/dialogs/forms.h"
#include "ui/screen/text_output.h"
#include "ui/screen/window_fill.h"

namespace {

using FormsTest = DialogFixture;

// form_step moves current in place. The count passed is the number of fields plus one, so 4 means
// fields 1 to 3, with 4 standing for accepted and 5 for cancelled.
TEST_F(FormsTest, FormStepMovesByTheKey) {
  struct Case {
    const char* name;
    KeyCode key;
    int current, count, expected;
  } cases[] = {
      {"Up", KEY_UP, 3, 4, 2},
      {"Up stays in field 1", KEY_UP, 1, 4, 1},
      {"PgUp to the first", KEY_PGUP, 3, 4, 1},
      {"PgDn to the last", KEY_PGDN, 1, 4, 3},
      {"PgDn with no fields stays at 1", KEY_PGDN, 1, 1, 1},
      {"Ctrl-Enter accepts", KEY_CTRL_ENTER, 2, 4, 4},
      {"-1 leaves it", 0xFFFF, 2, 4, 2},
      {"Enter to the next", KEY_ENTER, 2, 4, 3},
      {"Enter after the last accepts", KEY_ENTER, 3, 4, 4},
      {"Down to the next", KEY_DOWN, 1, 4, 2},
      {"any other key to the next", KEY_F5, 1, 4, 2},
      {"Esc in an unchanged field 1 cancels at once", KEY_ESC, 1, 4, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // form_step consults this global on Esc, so it is cleared before each row. With a nonzero
    // value the last row would open the cancel box instead of going straight to 5.
    field_changed = 0;
    int current = c.current;
    form_step(c.key, &current, c.count);
    EXPECT_EQ(current, c.expected);
    EXPECT_TRUE(key_pictures().empty());  // no box asked anything
  }
}

// Only the pair current 1 and field_changed 0 skips the question. Field 2 with nothing changed
// still asks; yes then gives count + 1 = 5, and no leaves current as it was.
TEST_F(FormsTest, EscAsksToConfirmUnlessField1IsUnchanged) {
  struct Case {
    const char* name;
    int current;
    uint16_t changed;
    KeyCode answer;
    int expected;
  } cases[] = {
      {"changed field 1, yes", 1, 1, 'Y', 5},
      {"changed field 1, no", 1, 1, 'N', 1},
      {"field 2, yes", 2, 0, 'y', 5},
      {"field 2, no", 2, 0, 'n', 2},
      {"field 3 changed, Enter takes yes", 3, 1, KEY_ENTER, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log of pictures grows over the rows. Without clearing it, the size check and picture(0)
    // would refer to an earlier row's box.
    key_pictures().clear();
    field_changed = c.changed;
    int current = c.current;
    // The answer has to be queued before form_step runs, because the box opens, reads it and
    // closes inside that one call.
    push_codes({c.answer});
    form_step(KEY_ESC, &current, 4);
    EXPECT_EQ(current, c.expected);
    ASSERT_EQ(key_pictures().size(), 1u);
    EXPECT_EQ(picture(0).width, 38);
    EXPECT_EQ(window_top->below, nullptr);  // the box is closed again
  }
}

// The column where a centred text starts in a window at 1-based frame
// column `left` of `width` columns, 0-based.
int centred_at(int left, int width, int cells) { return left + (width - cells) / 2 - 1; }

// The box is 38 columns wide, so its 1-based left column is (80 - 38) / 2 = 21.
TEST_F(FormsTest, ConfirmQuitBox) {
  push_codes({'N'});
  EXPECT_EQ(confirm_quit(), 0);
  const KeyPicture& p = picture(0);
  EXPECT_EQ(p.col, 21);
  EXPECT_EQ(p.row, 9);  // centred over the screen: (25 - 7) / 2
  EXPECT_EQ(p.width, 38);
  EXPECT_EQ(p.height, 7);
  const int top = p.row - 1;  // 0-based row of the top frame
  // For 18 cells the start is 21 + (38 - 18) / 2 - 1 = 30, a 0-based screen column.
  EXPECT_EQ(p.text(centred_at(21, 38, 18), top + 2, 18), "<ESC> key pressed:");
  EXPECT_EQ(p.text(centred_at(21, 38, 26), top + 3, 26), "Please confirm cancel/quit");
  const int prompt = centred_at(21, 38, 12);
  // Only the 12 cells before the marker count for centring, giving column 33. The marker follows
  // them, which is why 15 cells are read from a start worked out for 12.
  EXPECT_EQ(p.text(prompt, top + 4, 15), "(Y or N) \x10\x10 [Y]");
  EXPECT_EQ(p.attr(prompt + 1, top + 4), 0x0F);  // the Y of the prompt line is bright
  EXPECT_EQ(p.attr(prompt, top + 4), 0x07);
  push_codes({'Y'});
  EXPECT_EQ(confirm_quit(), 1);
}

// The argument sets the marker shown first. Space flips it and Enter returns it, while a typed y
// or n decides at once whatever the marker shows.
TEST_F(FormsTest, AskYesNo) {
  struct Case {
    const char* name;
    int answer;
    std::vector<KeyCode> keys;
    int expected;
  } cases[] = {
      {"y at once", 'Y', {'y'}, 1},
      {"n at once", 'Y', {'n'}, 0},
      {"N at once", 'Y', {'N'}, 0},
      {"Enter takes the yes shown", 'Y', {KEY_ENTER}, 1},
      {"Enter takes the no shown", 'N', {KEY_ENTER}, 0},
      {"Space flips to no", 'Y', {' ', KEY_ENTER}, 0},
      {"Space twice flips back", 'Y', {' ', ' ', KEY_ENTER}, 1},
      {"Space flips no to yes", 'N', {' ', KEY_ENTER}, 1},
      {"Esc and others do nothing", 'Y', {KEY_ESC, 'x', KEY_F1, KEY_DOWN, KEY_ENTER}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The marker is drawn at the cursor, so every row sets it again. The position is 1-based:
    // column 5, row 3 becomes cells 4 to 6 of 0-based row 2.
    window_set_cursor(5, 3);
    push_codes(c.keys);
    EXPECT_EQ(ask_yes_no(c.answer), c.expected);
    // An empty queue shows that the ignored keys were really read and that the call did not end
    // before the last key.
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(headless_row_text(2).substr(4, 3), "   ");  // marker erased
  }
}

// A picture is taken for each key read, before that key acts. Picture 0 therefore shows the marker
// as Space is awaited, and picture 1 shows it after the flip.
TEST_F(FormsTest, AskYesNoShowsTheMarkerAtTheCursor) {
  window_set_cursor(5, 3);
  push_codes({' ', 'y'});
  ask_yes_no('Y');
  EXPECT_EQ(picture(0).text(4, 2, 3), "[Y]");
  EXPECT_EQ(picture(0).attr(4, 2), 0x07);
  EXPECT_EQ(picture(0).attr(5, 2), 0x0F);
  // The cursor rests on the letter, one cell right of the opening bracket at column 4.
  EXPECT_EQ(picture(0).cursor_col, 5);
  EXPECT_EQ(picture(0).cursor_row, 2);
  EXPECT_EQ(picture(1).text(4, 2, 3), "[N]");
}

// Position 20, 4 counts from the current window at 10, 5, so the box lands at 30, 9. Only a
// capital Y starts the marker at yes; any other letter here, small y included, starts it at no.
TEST_F(FormsTest, ConfirmAcceptPlacesItsBoxInTheCurrentWindow) {
  struct Case {
    int default_letter;
    const char* shown;
  } cases[] = {{'Y', "[Y]"}, {'N', "[N]"}, {'x', "[N]"}, {'y', "[N]"}};
  ASSERT_NE(window_create_std(10, 5, 60, 15, attr_bright | WIN_NO_ANIMATION), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.default_letter);
    key_pictures().clear();
    push_codes({KEY_ENTER});
    EXPECT_EQ(confirm_accept(20, 4, c.default_letter), c.shown[1] == 'Y' ? 1 : 0);
    const KeyPicture& p = picture(0);
    EXPECT_EQ(p.col, 30);
    EXPECT_EQ(p.row, 9);
    EXPECT_EQ(p.width, 30);
    EXPECT_EQ(p.height, 3);
    // Text cells are 0-based: the frame's left edge is column 29 and its top row 8, so column 32
    // on row 9 lies in the box's single inner row.
    EXPECT_EQ(p.text(32, 9, 22), std::string("Accept this data?  ") + c.shown);
  }
}

// The form loop both programs run, over two text fields.
struct FormRun {
  int current;
  std::string boxes;  // per key read: F a field, Q the cancel box, A the accept box
};

// Each buffer must hold the field width plus the closing zero, 11 bytes for the width of 10 set
// here. Edits are written straight into the caller's buffers.
FormRun run_form(char* first, char* second) {
  FieldDescriptor fields[2];
  fields[0].col = 10, fields[0].row = 5, fields[0].width = 10;
  fields[1].col = 10, fields[1].row = 6, fields[1].width = 10;
  char* storage[2] = {first, second};
  const int count = 3;
  for (int i = 0; i < 2; ++i) field_format(&fields[i], storage[i]);
  int current = 1;
  // Both endings stop the loop: 3 is accepted and 4, one past count, is cancelled.
  while (current < count) {
    KeyCode key = field_edit(&fields[current - 1], storage[current - 1]);
    form_step(key, &current, count);
    // The accept box is asked only at exactly count, so a cancelled form never reaches it. A no
    // puts current back to 1, which keeps the loop running.
    if (current == count && !confirm_accept(20, 10, 'Y')) current = 1;
  }
  FormRun run{current, ""};
  // The kind of read is told from the window on top: none means a field, width 38 the cancel box,
  // and another width the accept box, which is 30 wide. A change to the cancel box's width must be
  // made here too.
  for (const auto& p : key_pictures()) run.boxes += !p.window_open ? 'F' : p.width == 38 ? 'Q' : 'A';
  return run;
}

// In "FFAFFFA", Enter and Down pass the two fields and N refuses the accept box. The typed A and
// Enter are then read in field 1, Enter in field 2, and Y accepts. The row with Z shows that
// field_changed belongs to the field being edited, not to the whole form.
TEST_F(FormsTest, TheFormLoop) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    int expected_current;  // 3 accepted, 4 cancelled
    const char* boxes;
    const char* first;  // the values afterwards
    const char* second;
  } cases[] = {
      {"Esc in field 1 at once closes without a question", {KEY_ESC}, 4, "F", "ONE", "TWO"},
      {"Esc after typing asks; no returns to field 1 with its old value",
       {'X', KEY_ESC, 'N', KEY_ESC},
       4,
       "FFQF",
       "ONE",
       "TWO"},
      {"Esc in field 2 always asks", {KEY_ENTER, KEY_ESC, 'Y'}, 4, "FFQ", "ONE", "TWO"},
      {"back in field 1 after changing field 2, Esc cancels at once",
       {KEY_DOWN, 'Z', KEY_UP, KEY_ESC},
       4,
       "FFFF",
       "ONE",
       "Z"},
      {"Enter through the fields to the accept box", {KEY_ENTER, KEY_ENTER, 'Y'}, 3, "FFA", "ONE", "TWO"},
      {"no in the accept box goes back to field 1",
       {KEY_ENTER, KEY_DOWN, 'N', 'A', KEY_ENTER, KEY_ENTER, 'Y'},
       3,
       "FFAFFFA",
       "A",
       "TWO"},
      {"Up in field 1 stays", {KEY_UP, 'Q', KEY_CTRL_ENTER, 'Y'}, 3, "FFFA", "Q", "TWO"},
      {"PgDn to the last field", {KEY_PGDN, 'L', KEY_ENTER, 'Y'}, 3, "FFFA", "ONE", "L"},
      {"PgUp back to the first", {KEY_PGDN, KEY_PGUP, 'F', KEY_CTRL_ENTER, 'Y'}, 3, "FFFFA", "F", "TWO"},
      {"Ctrl-Enter accepts from any field", {KEY_CTRL_ENTER, KEY_ENTER}, 3, "FA", "ONE", "TWO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    key_pictures().clear();
    // The buffers are filled anew for each row because the edits overwrite them.
    char first[11] = "ONE";
    char second[11] = "TWO";
    push_codes(c.keys);
    const FormRun run = run_form(first, second);
    EXPECT_EQ(run.current, c.expected_current);
    EXPECT_EQ(run.boxes, c.boxes);
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_STREQ(first, c.first);
    EXPECT_STREQ(second, c.second);
  }
}

}  // namespace
