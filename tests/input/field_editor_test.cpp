// The field editor: editing keys, typed characters per field type, accents,
// quoting, Esc and the exit keys, conversions to and from the storage, and
// what is drawn.
#include <cstring>
#include <string>
#include <vector>

#include "tests/input/dialog_test_support.h"
#include "ui/input/dialogs/field_editor.h"
#include "ui/screen/text_output.h"
#include "ui/screen/window_fill.h"

namespace {

using FieldEditorTest = DialogFixture;

// The left side is taken by value, so the caller's list stays as it was. A braced list cannot be
// an operand of +, which is why the tables spell out std::vector<KeyCode>{...} wherever they join
// keys to typed text.
std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The cast to unsigned char keeps a national letter such as 0x84 at 0x84; where char is signed it
// would otherwise be sign-extended into a different key code. The text ends at its NUL, so key
// code 0 cannot be produced this way.
std::vector<KeyCode> typed(const char* text) {
  std::vector<KeyCode> keys;
  for (const char* p = text; *p; ++p) keys.push_back(static_cast<unsigned char>(*p));
  return keys;
}

// A text field at window column 10, row 5 of the bare screen: its text
// cells are 0-based columns 10 to 9 + width of row 4.
FieldDescriptor text_field(uint8_t width, uint16_t flags = 0, uint16_t type = FIELD_TEXT) {
  FieldDescriptor d;
  // Window columns count from 1 and this one belongs to the opening marker, at 0-based column 9.
  // The text therefore starts at 0-based column 10, and d.col can be used unchanged as the 0-based
  // index of the first text cell.
  d.col = 10;
  d.row = 5;
  d.width = width;
  d.type = type;
  d.flags = flags;
  return d;
}

// The row is reduced by one to become 0-based, while the column is not, since the marker takes the
// cell before the text. This reads the screen as it is now, after an edit has ended; the pictures
// show it during one. The result keeps its padding, so it is as long as the field is wide.
std::string field_cells(const FieldDescriptor& d) { return headless_row_text(d.row - 1).substr(d.col, d.width); }

// One edit of a 20-character text field. The expected text is compared with the storage after
// Enter, not with the screen.
struct TextCase {
  const char* name;
  const char* initial;
  uint16_t flags;
  std::vector<KeyCode> keys;  // Enter is pressed after them
  const char* expected;
};

TEST_F(FieldEditorTest, EditingKeysOnATextField) {
  // The cursor starts at 0 unless FIELD_CURSOR_AT_END is set, and a typed first key empties the
  // field unless FIELD_KEEP_CONTENTS is set. In "AB   CD" the two Ctrl-Left go from 7 to 5 and
  // then to 4, so the X lands among the spaces. The expected "\x84" and "e" are separate literals
  // because an e straight after the escape would be read as another hex digit.
  const TextCase cases[] = {
      {"first typed key clears the field", "SMITH", 0, typed("J"), "J"},
      {"End first keeps the text", "SMITH", 0, std::vector<KeyCode>{KEY_END} + typed("J"), "SMITHJ"},
      {"keep contents inserts at 0", "SMITH", FIELD_KEEP_CONTENTS, typed("J"), "JSMITH"},
      {"cursor at end still clears on a typed key", "SMITH", FIELD_CURSOR_AT_END, typed("J"), "J"},
      {"cursor at end with keep contents", "SMITH", FIELD_CURSOR_AT_END | FIELD_KEEP_CONTENTS, typed("J"), "SMITHJ"},
      {"Home does not clear", "SMITH", FIELD_CURSOR_AT_END, std::vector<KeyCode>{KEY_HOME} + typed("X"), "XSMITH"},
      {"Left stops at 0", "SMITH", 0, std::vector<KeyCode>{KEY_LEFT} + typed("X"), "XSMITH"},
      {"Right stops at the end", "AB", 0, std::vector<KeyCode>{KEY_RIGHT, KEY_RIGHT, KEY_RIGHT} + typed("X"), "ABX"},
      {"Del under the cursor", "SMITH", 0, {KEY_RIGHT, KEY_RIGHT, KEY_DEL}, "SMTH"},
      {"Del at the end removes nothing", "SMITH", 0, {KEY_END, KEY_DEL}, "SMITH"},
      {"Backspace before the cursor", "SMITH", 0, {KEY_END, KEY_BACKSPACE, KEY_BACKSPACE}, "SMI"},
      {"Backspace at 0 removes nothing", "SMITH", 0, {KEY_BACKSPACE}, "SMITH"},
      {"Ctrl-End cuts from the cursor", "SMITH", 0, {KEY_RIGHT, KEY_RIGHT, KEY_CTRL_END}, "SM"},
      {"Ctrl-Home empties", "SMITH", 0, std::vector<KeyCode>{KEY_END, KEY_CTRL_HOME} + typed("X"), "X"},
      {"Ins switches to overwrite", "SMITH", 0, std::vector<KeyCode>{KEY_INS, KEY_RIGHT} + typed("XY"), "SXYTH"},
      {"overwrite appends at the end", "SMITH", 0, std::vector<KeyCode>{KEY_END, KEY_INS} + typed("XY"), "SMITHXY"},
      {"Ctrl-Left to the start of the word", "JOHN SMITH", FIELD_CURSOR_AT_END,
       std::vector<KeyCode>{KEY_CTRL_LEFT} + typed("X"), "JOHN XSMITH"},
      {"Ctrl-Left twice to position 0", "JOHN SMITH", FIELD_CURSOR_AT_END,
       std::vector<KeyCode>{KEY_CTRL_LEFT, KEY_CTRL_LEFT} + typed("X"), "XJOHN SMITH"},
      {"Ctrl-Left stops after a space it steps onto", "AB   CD", FIELD_CURSOR_AT_END,
       std::vector<KeyCode>{KEY_CTRL_LEFT, KEY_CTRL_LEFT} + typed("X"), "AB  X CD"},
      {"Ctrl-Right to the next word", "JOHN SMITH", 0, std::vector<KeyCode>{KEY_CTRL_RIGHT} + typed("X"),
       "JOHN XSMITH"},
      {"Ctrl-Right twice to the end", "JOHN SMITH", 0,
       std::vector<KeyCode>{KEY_CTRL_RIGHT, KEY_CTRL_RIGHT} + typed("X"), "JOHN SMITHX"},
      {"F1 without a handler clears and enters a space", "SMITH", 0, {KEY_F1}, " "},
      {"F1 later enters a space", "SMITH", 0, {KEY_END, KEY_F1}, "SMITH "},
      {"Ctrl-P quotes Enter", "AB", 0, {KEY_END, KEY_CTRL_P, KEY_ENTER}, "AB\r"},
      {"Ctrl-P quotes Esc", "AB", 0, {KEY_END, KEY_CTRL_P, KEY_ESC}, "AB\x1b"},
      {"Ctrl-P quotes Tab", "AB", 0, {KEY_END, KEY_CTRL_P, KEY_TAB}, "AB\t"},
      {"Ctrl-P as the first key clears", "AB", 0, {KEY_CTRL_P, 'Q'}, "Q"},
      {"Ctrl-V composes the two before the cursor", "", 0, typed("xa\"") + std::vector<KeyCode>{KEY_CTRL_V}, "x\x84"},
      {"Alt-D composes too", "", 0, typed("e'") + std::vector<KeyCode>{KEY_ALT_D} + typed("t"), "\x82t"},
      {"compose in the middle of the text", "ae", FIELD_KEEP_CONTENTS,
       std::vector<KeyCode>{KEY_RIGHT} + typed("\"") + std::vector<KeyCode>{KEY_CTRL_V},
       "\x84"
       "e"},
      {"no composition leaves the text", "", 0, typed("ax") + std::vector<KeyCode>{KEY_CTRL_V}, "ax"},
      {"compose needs two characters", "", 0, typed("a") + std::vector<KeyCode>{KEY_CTRL_V}, "a"},
      {"Tab is ignored outside file names", "AB", 0, {KEY_END, KEY_TAB}, "AB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode is global and outlives an edit, so the cases that press Ins would otherwise leave
    // overwrite mode to the ones after them.
    insert_mode = true;
    FieldDescriptor d = text_field(20, c.flags);
    // Twenty characters and the terminator, the most this field can hold.
    char storage[21] = {};
    std::strcpy(storage, c.initial);
    push_codes(c.keys + std::vector<KeyCode>{KEY_ENTER});
    EXPECT_EQ(field_edit(&d, storage), KEY_ENTER);
    EXPECT_STREQ(storage, c.expected);
    // An empty queue shows that quoting worked: had the Enter after Ctrl-P ended the edit, the
    // final Enter would still be waiting here.
    EXPECT_EQ(headless_keys_left(), 0u);
  }
}

TEST_F(FieldEditorTest, InsertModeIsKeptBetweenEdits) {
  FieldDescriptor d = text_field(10);
  char storage[11] = "ABC";
  // This needs insert mode to be on at the start, since Ins toggles the mode and does not set it.
  push_codes({KEY_INS, KEY_ENTER});
  field_edit(&d, storage);
  EXPECT_FALSE(insert_mode);
  // Right moves to position 1 and also keeps the X from emptying the field as a first typed key.
  // In overwrite mode the X replaces the B; insert mode would have given "AXBC".
  push_codes({KEY_RIGHT, 'X', KEY_ENTER});
  field_edit(&d, storage);
  EXPECT_STREQ(storage, "AXC");
}

// A full field takes no character, typed at its end or over its text, yet
// the key counts as a change. The store would cut a character taken anyway,
// so the field's cells and the cursor after the refused key tell: an extra
// character moves the cursor past the end, or shows in the cells. At 79, the
// widest field, one more would run out of the edit text.
TEST_F(FieldEditorTest, AFullFieldRefusesCharactersButCountsThemAsChanges) {
  struct Width {
    // One cell, a middling field and the widest one. With both markers the last would need 81
    // columns.
    uint8_t width;
    uint8_t col;     // window column of the field's '[' (its cells start one further)
    uint16_t flags;  // the widest field fits the screen only without its markers
  };
  // Each attempt begins with a key that types nothing, End or Ins. Were the X the first key, it
  // would empty the full field and then be accepted, and the refusal would not be reached.
  struct Attempt {
    const char* name;
    std::vector<KeyCode> keys;  // Esc follows
    bool cursor_at_end;         // after the refused key; else at the start
  };
  // clang-format off
  const Width widths[] = {
      {1,  10, 0},
      {11, 10, 0},
      {79, 0,  FIELD_NO_MARKERS},
  };
  const Attempt attempts[] = {
      {"insert mode at the end",          {KEY_END, 'X'},      true},
      {"overwrite mode inside the text",  {KEY_INS, 'X', 'Y'}, false},
  };
  // clang-format on
  for (const Width& w : widths) {
    // The letters run through the alphabet and start again, so neighbouring cells differ and a
    // text shifted by one shows at once. At width 79 the last letter is an A again, as 78 % 26 is
    // 0.
    std::string full;
    for (int i = 0; i < w.width; ++i) full.push_back(static_cast<char>('A' + i % 26));
    for (const Attempt& a : attempts) {
      SCOPED_TRACE(std::string(a.name) + ", width " + std::to_string(w.width));
      // The second attempt turns insert mode off, which must not carry over to the next width.
      insert_mode = true;
      FieldDescriptor d = text_field(w.width, w.flags);
      d.col = w.col;
      // The vector holds the text and its terminator exactly, so a store one byte too long leaves
      // the allocation, where a memory checker can see it.
      std::vector<char> storage(full.c_str(), full.c_str() + full.size() + 1);  // no byte to spare
      // The pictures add up over a whole test, so they are emptied here for the count and the last
      // picture below to belong to this edit alone.
      key_pictures().clear();
      push_codes(a.keys + std::vector<KeyCode>{KEY_ESC});
      EXPECT_EQ(field_edit(&d, storage.data()), KEY_ESC);
      EXPECT_STREQ(storage.data(), full.c_str());
      // The text is the same as before, yet the refused key has marked the edit as changed, both
      // in the global and in the descriptor's flags.
      EXPECT_NE(field_changed, 0);
      EXPECT_TRUE(d.flags & FIELD_MODIFIED);
      // The screen as the Esc was read, after the refused key.
      ASSERT_EQ(key_pictures().size(), a.keys.size() + 1);
      const KeyPicture& p = key_pictures().back();
      EXPECT_EQ(p.text(d.col, d.row - 1, w.width), full);
      if (!(w.flags & FIELD_NO_MARKERS)) {
        EXPECT_EQ(p.text(d.col + w.width, d.row - 1, 1), "]");
      }
      // At the end the cursor stands one cell after the text: column 10 + 11 = 21 for the field of
      // 11, where its closing marker is, and column 79, the last of the screen, for the widest
      // field.
      EXPECT_EQ(p.cursor_col, d.col + (a.cursor_at_end ? w.width : 0));
      EXPECT_EQ(p.cursor_row, d.row - 1);
    }
    // Accepted rather than thrown away, the text is still the full one.
    SCOPED_TRACE("accepted, width " + std::to_string(w.width));
    // The last attempt above left overwrite mode on.
    insert_mode = true;
    FieldDescriptor d = text_field(w.width, w.flags);
    d.col = w.col;
    std::vector<char> storage(full.c_str(), full.c_str() + full.size() + 1);
    // Enter stores the edit text, which Esc did not, so an extra character that had got into it
    // would now go through the store.
    push_codes({KEY_END, 'X', KEY_ENTER});
    EXPECT_EQ(field_edit(&d, storage.data()), KEY_ENTER);
    EXPECT_STREQ(storage.data(), full.c_str());
  }
}

TEST_F(FieldEditorTest, EscRestoresTheStoredValueAndTellsWhetherTheTextChanged) {
  // The pair of Ins in the cursor-key case toggles the mode and puts it back, so the cases after
  // it run in the mode this test started with.
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    bool changed;
  } cases[] = {
      {"nothing typed", {}, false},
      {"cursor keys only", {KEY_END, KEY_HOME, KEY_RIGHT, KEY_CTRL_RIGHT, KEY_INS, KEY_INS}, false},
      {"a typed character", {'Q'}, true},
      {"a deletion", {KEY_DEL}, true},
      {"a backspace", {KEY_END, KEY_BACKSPACE}, true},
      {"Ctrl-Home", {KEY_CTRL_HOME}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FieldDescriptor d = text_field(20);
    char storage[21] = "SMITH";
    push_codes(c.keys + std::vector<KeyCode>{KEY_ESC});
    EXPECT_EQ(field_edit(&d, storage), KEY_ESC);
    EXPECT_STREQ(storage, "SMITH");
    // The flag counts as set for any value other than 0, so it is reduced to a bool before the
    // comparison.
    EXPECT_EQ(field_changed != 0, c.changed);
    // The field is drawn again from the stored value, padded to its 20 cells, so what was typed
    // before Esc is gone from the screen as well as from the storage.
    EXPECT_EQ(field_cells(d), "SMITH               ");
  }
}

TEST_F(FieldEditorTest, EveryExitKeyStoresTheTextAndIsReturned) {
  const KeyCode exits[] = {KEY_ENTER, KEY_PGDN, KEY_PGUP, KEY_CTRL_ENTER, KEY_UP, KEY_DOWN};
  for (KeyCode exit : exits) {
    SCOPED_TRACE(exit);
    // Starting from a value other than 0 makes the final check mean something: the 0 must come
    // from the edit itself.
    field_changed = 7;
    FieldDescriptor d = text_field(20);
    char storage[21] = "OLD";
    // The N is the first typed key and empties "OLD", so the stored text is the new word alone.
    push_codes({'N', 'E', 'W', exit});
    EXPECT_EQ(field_edit(&d, storage), exit);
    EXPECT_STREQ(storage, "NEW");
    EXPECT_EQ(field_changed, 0);
  }
}

TEST_F(FieldEditorTest, UpperFlagFoldsTypedLetters) {
  FieldDescriptor d = text_field(11, 0, FIELD_TEXT | FIELD_UPPER);
  char storage[12] = {};
  // Folding covers the national letters too: 0x84 becomes 0x8E, while the digit passes unchanged.
  push_codes(typed("ab\x84z1") + std::vector<KeyCode>{KEY_ENTER});
  field_edit(&d, storage);
  EXPECT_STREQ(storage, "AB\x8EZ1");
}

// The expected text is read from the screen after the edit, so a case covers the filter on typed
// characters, the conversion into the storage and the formatting back out of it.
struct TypedCase {
  const char* name;
  uint16_t type;
  uint8_t width;
  std::vector<KeyCode> keys;  // Enter follows
  const char* expected_text;  // the edit text as the field shows it afterwards
};

// Each case starts from an empty value of its type.
TEST_F(FieldEditorTest, TypedCharactersAreCheckedAgainstTheFieldType) {
  // A refused character is dropped and the typing goes on: "3.5.2" loses its second point, is
  // stored as 3.52 and is shown with the default four decimals as 3.5200. In the same way "1.5" in
  // an int field becomes 15. The file name loses its space, brackets and punctuation, and the
  // letters that remain are raised to upper case.
  const TypedCase cases[] = {
      {"int digits", FIELD_INT, 6, typed("123"), "123"},
      {"int minus first", FIELD_INT, 6, typed("-12"), "-12"},
      {"int minus only once", FIELD_INT, 6, typed("--5"), "-5"},
      {"int minus only at 0", FIELD_INT, 6, typed("12-"), "12"},
      {"int letters and extended keys", FIELD_INT, 6, typed("a1b") + std::vector<KeyCode>{KEY_F1} + typed("2"), "12"},
      {"int has no point", FIELD_INT, 6, typed("1.5"), "15"},
      {"long digits", FIELD_LONG, 11, typed("-123456789"), "-123456789"},
      {"real one point", FIELD_REAL, 10, typed("3.5.2"), "3.5200"},
      {"real minus", FIELD_REAL, 10, typed("-0.25"), "-0.2500"},
      {"yes/no takes y", FIELD_YES_NO, 1, typed("y"), "Y"},
      {"yes/no takes N", FIELD_YES_NO, 1, typed("N"), "N"},
      {"yes/no ignores others", FIELD_YES_NO, 1, typed("xq1 "), "N"},
      {"yes/no last letter wins", FIELD_YES_NO, 1, typed("yn"), "N"},
      {"char replaces its one byte", FIELD_CHAR, 1, typed("qr"), "r"},
      {"file name drops forbidden characters", FIELD_FILE_NAME, 20, typed("a b<c>d,e;f'g|h.q"), "ABCDEFGH.Q"},
      {"file name ignores extended keys", FIELD_FILE_NAME, 20, typed("a") + std::vector<KeyCode>{KEY_F1}, "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Left alignment puts a number in the first cell, so trimming the right end leaves just its
    // text. Right-aligned, 12 in six cells would keep four leading spaces.
    FieldDescriptor d = text_field(c.width, FIELD_LEFT_ALIGN, c.type);
    // One block serves all the types: it is aligned for a double and large enough for a
    // 20-character name with its terminator. All zero bytes are the number 0, the answer N and the
    // empty text.
    alignas(8) unsigned char storage[32] = {};
    push_codes(c.keys + std::vector<KeyCode>{KEY_ENTER});
    EXPECT_EQ(field_edit(&d, storage), KEY_ENTER);
    EXPECT_EQ(trim_right(field_cells(d)), c.expected_text);
  }
}

// The variable in each block must have the size its field type stores: 16 bits for int, 32 for
// long, a double for real and one byte for yes/no.
TEST_F(FieldEditorTest, NumbersAreStoredInTheirBinaryForm) {
  {
    FieldDescriptor d = text_field(6, 0, FIELD_INT);
    int16_t v = 5;
    // The minus is the first typed key, so it empties the old 5 before the number is built up.
    push_codes(typed("-321") + std::vector<KeyCode>{KEY_ENTER});
    field_edit(&d, &v);
    EXPECT_EQ(v, -321);
  }
  {
    // An emptied number field stores 0.
    FieldDescriptor d = text_field(6, 0, FIELD_INT);
    int16_t v = 77;
    push_codes({KEY_CTRL_HOME, KEY_ENTER});
    field_edit(&d, &v);
    EXPECT_EQ(v, 0);
  }
  {
    FieldDescriptor d = text_field(11, 0, FIELD_LONG);
    int32_t v = 0;
    // Ten digits fit the eleven cells, and the value is far beyond 16 bits, so it shows that all
    // 32 are stored.
    push_codes(typed("2000000000") + std::vector<KeyCode>{KEY_ENTER});
    field_edit(&d, &v);
    EXPECT_EQ(v, 2000000000);
  }
  {
    FieldDescriptor d = text_field(10, 0, FIELD_REAL);
    d.decimals = 2;
    double v = 0;
    push_codes(typed("12.75") + std::vector<KeyCode>{KEY_ENTER});
    field_edit(&d, &v);
    EXPECT_DOUBLE_EQ(v, 12.75);
  }
  {
    FieldDescriptor d = text_field(1, 0, FIELD_YES_NO);
    uint8_t v = 0;
    // The answer is stored as 1 or 0, not as the letter shown. The second edit starts from the Y
    // stored by the first and its letter replaces it.
    push_codes({'y', KEY_ENTER});
    field_edit(&d, &v);
    EXPECT_EQ(v, 1);
    push_codes({'n', KEY_ENTER});
    field_edit(&d, &v);
    EXPECT_EQ(v, 0);
  }
}

TEST_F(FieldEditorTest, StoringParsesWithoutOverflow) {
  // An int is first limited to 32 bits and then keeps the low 16: 70000 - 65536 gives 4464, and
  // the twenty nines stop at 2147483647, whose low half is 0xFFFF, or -1. A long stops at its
  // limits. Parsing ends at the first character that is no digit, so "12abc" gives 12 and "abc"
  // gives 0.
  struct Case {
    const char* text;
    uint16_t type;
    int32_t expected;
  } cases[] = {
      {"32767", FIELD_INT, 32767},
      {"32768", FIELD_INT, -32768},  // low 16 bits
      {"70000", FIELD_INT, 4464},
      {"-70000", FIELD_INT, -4464},
      {"99999999999999999999", FIELD_INT, -1},  // the 32-bit limit's low bits
      {"", FIELD_INT, 0},
      {"abc", FIELD_INT, 0},
      {"12abc", FIELD_INT, 12},
      {"2147483647", FIELD_LONG, 2147483647},
      {"2147483648", FIELD_LONG, 2147483647},
      {"-99999999999999999999", FIELD_LONG, INT32_MIN},
      {"", FIELD_LONG, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FieldDescriptor d = text_field(11, 0, c.type);
    if (c.type == FIELD_INT) {
      // The start value of 99 is none of the expected ones, so a store that did nothing would fail
      // even where 0 is expected.
      int16_t v = 99;
      // The text goes straight to the store, past the filter on typed characters, which is how
      // letters can reach the number parser at all.
      field_store(&d, &v, c.text);
      EXPECT_EQ(v, c.expected);
    } else {
      int32_t v = 99;
      field_store(&d, &v, c.text);
      EXPECT_EQ(v, c.expected);
    }
  }
}

TEST_F(FieldEditorTest, RealFieldDotRule) {
  // 3.5000 with the cursor on the point: '.' steps over it, nothing entered,
  // and the 9 goes in after the point.
  FieldDescriptor d = text_field(10, FIELD_KEEP_CONTENTS, FIELD_REAL);
  double v = 3.5;
  // Right puts the cursor on the point at position 1, the point key moves it to 2, and the 9 is
  // inserted there: "3.95000", stored as 3.95.
  push_codes({KEY_RIGHT, '.', '9', KEY_ENTER});
  field_edit(&d, &v);
  EXPECT_DOUBLE_EQ(v, 3.95);

  // With a point elsewhere the key is ignored.
  v = 3.5;
  // The cursor is at position 6, after the last 0. The second point is dropped and the 1 is
  // appended, giving "3.50001".
  push_codes({KEY_END, '.', '1', KEY_ENTER});
  field_edit(&d, &v);
  EXPECT_DOUBLE_EQ(v, 3.50001);
  // The value keeps the fifth decimal, but the field shows four, so the screen and the storage
  // differ here on purpose.
  EXPECT_EQ(field_cells(d), "    3.5000");
}

TEST_F(FieldEditorTest, EscRoundsARealToItsDecimals) {
  // Esc stores the value back through its edit text: 1.006 with two decimals becomes "1.01" and
  // then 1.01. The value 1e300 has 301 digits before its point, far more than the edit text holds,
  // so there the stored number itself must be kept.
  struct Case {
    const char* name;
    uint8_t decimals;
    double stored, expected;
  } cases[] = {
      {"rounded through its edit text", 2, 1.006, 1.01},
      // Too many digits for the edit text: it is cut, and the cut text must
      // not become the value.
      {"a value too wide for the edit text stays", 0, 1e300, 1e300},
      {"a negative one too", 2, -1e200, -1e200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FieldDescriptor d = text_field(10, 0, FIELD_REAL);
    d.decimals = c.decimals;
    double v = c.stored;
    push_codes({KEY_ESC});
    EXPECT_EQ(field_edit(&d, &v), KEY_ESC);
    EXPECT_DOUBLE_EQ(v, c.expected);
    // The rounding does not count as a change by the user.
    EXPECT_EQ(field_changed, 0);
  }
}

TEST_F(FieldEditorTest, BlankZeroEditsAZeroAsAnEmptyField) {
  // Keeping the contents is what makes this a test: without that flag the 7 would empty the field
  // anyway. With it, a "0" in the edit text would have turned into "70".
  FieldDescriptor d = text_field(6, FIELD_BLANK_ZERO | FIELD_KEEP_CONTENTS, FIELD_INT);
  int16_t v = 0;
  push_codes({'7', KEY_ENTER});
  field_edit(&d, &v);
  EXPECT_EQ(v, 7);  // typed into an empty text, not in front of a 0
}

// The value is held as raw bytes so that one table can cover all the field types. Each entry must
// supply at least as many bytes as its type reads.
struct FormatCase {
  const char* name;
  FieldDescriptor desc;
  std::vector<unsigned char> storage;
  const char* expected;  // the width cells
};

// Decimals of 0 ask for the default of four digits in a real field, not for none, as the 3.5 shown
// as "3.5000" tells.
FieldDescriptor described(uint8_t width, uint16_t type, uint16_t flags = 0, uint8_t decimals = 0) {
  FieldDescriptor d = text_field(width, flags, type);
  d.decimals = decimals;
  return d;
}

// The caller names the type, as in bytes_of<int16_t>(42); left to deduction, 42 would be an int
// and be packed in the wrong number of bytes.
template <typename T>
std::vector<unsigned char> bytes_of(T value) {
  std::vector<unsigned char> b(sizeof value);
  std::memcpy(b.data(), &value, sizeof value);
  return b;
}

// The size is that of the storage, not of the text. A shorter text is followed by zeros; one of
// that length or longer is cut and has no terminator.
std::vector<unsigned char> text_bytes(const char* s, std::size_t size) {
  std::vector<unsigned char> b(size, 0);
  std::memcpy(b.data(), s, std::min(size, std::strlen(s)));
  return b;
}

TEST_F(FieldEditorTest, FieldFormatShowsTheValueByType) {
  // A value too wide loses its right end, so -12345 in three cells shows "-12". The 2.25 lies
  // exactly halfway between two results of one decimal and comes out as 2.2. A hidden text shows
  // one dot for each character it has and spaces after them, so its length can still be seen.
  const FormatCase cases[] = {
      {"int right-aligned", described(6, FIELD_INT), bytes_of<int16_t>(42), "    42"},
      {"int left-aligned", described(6, FIELD_INT, FIELD_LEFT_ALIGN), bytes_of<int16_t>(-42), "-42   "},
      {"int blank zero", described(6, FIELD_INT, FIELD_BLANK_ZERO), bytes_of<int16_t>(0), "      "},
      {"int zero shown", described(6, FIELD_INT), bytes_of<int16_t>(0), "     0"},
      {"int wider than the field is cut", described(3, FIELD_INT), bytes_of<int16_t>(-12345), "-12"},
      {"long right-aligned", described(11, FIELD_LONG), bytes_of<int32_t>(-2000000000), "-2000000000"},
      {"real default decimals", described(10, FIELD_REAL), bytes_of<double>(3.5), "    3.5000"},
      {"real two decimals", described(8, FIELD_REAL, 0, 2), bytes_of<double>(3.14159), "    3.14"},
      {"real left-aligned", described(8, FIELD_REAL, FIELD_LEFT_ALIGN, 1), bytes_of<double>(2.25), "2.2     "},
      {"decimal shows blank", described(8, FIELD_DECIMAL), bytes_of<double>(1.5), "        "},
      {"yes", described(1, FIELD_YES_NO), {1}, "Y"},
      {"no", described(1, FIELD_YES_NO), {0}, "N"},
      {"char", described(1, FIELD_CHAR), {'q'}, "q"},
      {"text", described(8, FIELD_TEXT), text_bytes("ABC", 9), "ABC     "},
      {"text filling its storage without a terminator",
       described(5, FIELD_TEXT),
       {'A', 'B', 'C', 'D', 'E', 'X', 'Y', 'Z'},
       "ABCDE"},
      {"hidden", described(6, FIELD_TEXT, FIELD_HIDDEN), text_bytes("abc", 7), "\xF9\xF9\xF9   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole row is filled with a character no case expects, so the cells on either side of the
    // field tell whether the formatting went past it.
    window_fill_char(1, c.desc.row, 80, '#', 7);
    field_format(&c.desc, c.storage.data());
    EXPECT_EQ(field_cells(c.desc), c.expected);
    // Nothing beyond the field and no markers.
    EXPECT_EQ(headless_cell_char(c.desc.col - 1, c.desc.row - 1), '#');
    EXPECT_EQ(headless_cell_char(c.desc.col + c.desc.width, c.desc.row - 1), '#');
    EXPECT_EQ(headless_cell_attr(c.desc.col, c.desc.row - 1), attr_bright);
  }
}

TEST_F(FieldEditorTest, AnUnterminatedStoredTextIsEditedAsWidthCharacters) {
  FieldDescriptor d = text_field(5);
  unsigned char storage[8] = {'A', 'B', 'C', 'D', 'E', 'X', 'Y', 'Z'};
  // The five cells are taken as the text although no terminator follows. Backspace removes the E,
  // the Q takes its place, and five bytes are written back, so the X after them is not overwritten
  // by a terminator.
  push_codes({KEY_END, KEY_BACKSPACE, 'Q', KEY_ENTER});
  field_edit(&d, storage);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(storage), 8), std::string("ABCDQXYZ"));
}

TEST_F(FieldEditorTest, StoringATextZeroesTheRestOfTheWidthOnly) {
  FieldDescriptor d = text_field(8);
  char storage[10];
  // The two bytes beyond the width of eight are there to show whether the store touches them.
  std::memset(storage, 'Q', sizeof storage);
  field_store(&d, storage, "AB");
  // The length is given on both sides because the bytes include NULs, at which a plain C string
  // would end.
  EXPECT_EQ(std::string(storage, 10), std::string("AB\0\0\0\0\0\0QQ", 10));
  // A text as long as the width or longer fills it completely and gets no terminator; code that
  // reads such a field must stop at the width.
  field_store(&d, storage, "ABCDEFGHIJKL");  // cut to the width
  EXPECT_EQ(std::string(storage, 10), std::string("ABCDEFGHQQ", 10));
}

TEST_F(FieldEditorTest, FileNamesAreStoredInUpperCase) {
  FieldDescriptor d = text_field(20, 0, FIELD_FILE_NAME);
  char storage[21] = {};
  // The store folds the name itself, so a name that was never typed into the field is raised to
  // upper case too.
  field_store(&d, storage, "c:\\mail\\keys.qly");
  EXPECT_STREQ(storage, "C:\\MAIL\\KEYS.QLY");
}

// The handler deliberately leaves more than the field can take, sixteen characters and a cursor at
// 40, so that the editor has to bring both back into range afterwards. For other keys it changes
// nothing and the editor handles them as usual.
void handler_put_abc(char* text, FieldDescriptor*, KeyCode key, int* cursor) {
  if (key == KEY_F2) {
    std::strcpy(text, "ABCDEFGHIJKLMNOP");
    *cursor = 40;
  }
}

TEST_F(FieldEditorTest, KeyHandlerChangesTheTextWithinTheField) {
  FieldDescriptor d = text_field(10);
  d.key_handler = handler_put_abc;
  char storage[11] = "OLD";
  // F2 as the first key does not clear the field; the handler's text is cut
  // to nine characters and the cursor put at its end.
  push_codes({KEY_F2, KEY_END, 'Z', KEY_ENTER});
  // After F2 the text is "ABCDEFGHI" with the cursor at 9. There is room for one more character in
  // the ten cells, and the Z takes it.
  field_edit(&d, storage);
  EXPECT_STREQ(storage, "ABCDEFGHIZ");
  // Picture 1 is taken as End is read, before End acts, so the cursor position in it is the one
  // the editor set after the handler.
  EXPECT_EQ(picture(1).cursor_col, d.col + 9);  // 0-based: text position 9
  // The handler's key is not the first key: a typed one still clears.
  push_codes({KEY_F2, 'Z', KEY_ENTER});
  field_edit(&d, storage);
  EXPECT_STREQ(storage, "Z");
}

TEST_F(FieldEditorTest, MarkersAndAttributesWhileEditing) {
  FieldDescriptor d = text_field(6);
  // Two different attributes tell the field being edited from the one left behind.
  d.attr_active = 0x70;
  d.attr_inactive = 0x02;
  char storage[7] = "AB";
  push_codes({KEY_END, KEY_ENTER});
  field_edit(&d, storage);
  // This reference points into the growing list of pictures, which may move when another is added,
  // so it must not be used after the next edit.
  const KeyPicture& p = picture(0);
  const int r = d.row - 1;
  EXPECT_EQ(p.text(d.col - 1, r, 8), "[AB    ]");
  EXPECT_EQ(p.attr(d.col - 1, r), attr_bright);
  EXPECT_EQ(p.attr(d.col + 6, r), attr_bright);
  EXPECT_EQ(p.attr(d.col, r), 0x70);
  EXPECT_EQ(p.cursor_col, d.col);  // first key: cursor at 0
  EXPECT_EQ(picture(1).cursor_col, d.col + 2);
  // Afterwards: markers blanked, the value in the inactive attribute.
  EXPECT_EQ(headless_row_text(r).substr(d.col - 1, 8), " AB     ");
  EXPECT_EQ(headless_cell_attr(d.col - 1, r), attr_normal);
  EXPECT_EQ(headless_cell_attr(d.col, r), 0x02);

  FieldDescriptor plain = text_field(6, FIELD_NO_MARKERS);
  // With the row filled first, the cells where the markers would stand show that nothing was drawn
  // or blanked there.
  window_fill_char(1, plain.row, 80, '#', 7);
  push_codes({KEY_ENTER});
  field_edit(&plain, storage);
  // The pictures run on through the test: the first edit took 0 and 1, so this edit's Enter is
  // number 2.
  EXPECT_EQ(picture(2).text(plain.col - 1, r, 8), "#AB    #");
}

// Only a key that types into the field empties it first: a key the field
// ignores (Tab, a compose with nothing to compose, a character its type
// refuses) leaves the text, and the rule waits for the next key.
TEST_F(FieldEditorTest, FirstKeyRuleWaitsForAKeyThatTypes) {
  // An extended key with no meaning of its own to the editor. Its low byte of 0x20 makes bios_word
  // push it as 0x0F00, the form in which a keyboard delivers it.
  constexpr KeyCode SHIFT_TAB = 0x0F20;
  // The start value is given as text and converted by the store, so numbers, answers and names fit
  // one table. In the Shift-Tab case the expected text is empty because the space it typed is
  // trimmed from the cells; a field that had not been emptied would still show "SMITH".
  struct Case {
    const char* name;
    uint16_t type;
    uint16_t flags;
    const char* stored;         // put into the storage through field_store
    std::vector<KeyCode> keys;  // Enter follows
    const char* expected_text;  // the field's cells afterwards
  } cases[] = {
      {"Tab keeps a text", FIELD_TEXT, 0, "SMITH", {KEY_TAB}, "SMITH"},
      {"Tab, then a typed key", FIELD_TEXT, 0, "SMITH", {KEY_TAB, 'J'}, "J"},
      {"Tab keeps an upper-case text", FIELD_TEXT | FIELD_UPPER, 0, "ADAMS", {KEY_TAB}, "ADAMS"},
      {"Ctrl-V with nothing to compose", FIELD_TEXT, 0, "SMITH", {KEY_CTRL_V}, "SMITH"},
      {"Alt-D, then a typed key", FIELD_TEXT, 0, "SMITH", {KEY_ALT_D, 'J'}, "J"},
      {"a compose that composes keeps its result", FIELD_TEXT, FIELD_CURSOR_AT_END, "a\"", {KEY_CTRL_V, 'x'}, "\x84x"},
      {"F1 types a space", FIELD_TEXT, 0, "SMITH", {KEY_F1, 'J'}, " J"},
      {"Shift-Tab types a space", FIELD_TEXT, 0, "SMITH", {SHIFT_TAB}, ""},
      {"Ctrl-P quoting a character types", FIELD_TEXT, 0, "SMITH", {KEY_CTRL_P, KEY_TAB}, "\t"},
      {"a letter in a number", FIELD_INT, FIELD_LEFT_ALIGN, "123", {'a'}, "123"},
      {"a letter, then a digit", FIELD_INT, FIELD_LEFT_ALIGN, "123", {'a', '7'}, "7"},
      {"Ctrl-P quoting a letter in a number", FIELD_INT, FIELD_LEFT_ALIGN, "123", {KEY_CTRL_P, 'a'}, "123"},
      {"a minus starts a new number", FIELD_INT, FIELD_LEFT_ALIGN, "-5", {'-', '3'}, "-3"},
      {"a point starts a new real", FIELD_REAL, FIELD_LEFT_ALIGN, "3.5", {'.', '2'}, "0.2000"},
      {"another letter in a yes/no field", FIELD_YES_NO, 0, "Y", {'x'}, "Y"},
      {"a forbidden character in a file name", FIELD_FILE_NAME, 0, "A.QLY", {' ', '<'}, "A.QLY"},
      {"F1 in a file name", FIELD_FILE_NAME, 0, "A.QLY", {KEY_F1, 'b'}, "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    insert_mode = true;
    FieldDescriptor d = text_field(20, c.flags, c.type);
    alignas(8) unsigned char storage[32] = {};
    field_store(&d, storage, c.stored);
    push_codes(c.keys + std::vector<KeyCode>{KEY_ENTER});
    EXPECT_EQ(field_edit(&d, storage), KEY_ENTER);
    EXPECT_EQ(trim_right(field_cells(d)), c.expected_text);
  }
}

TEST_F(FieldEditorTest, FirstKeyClearsTheCellsAtOnce) {
  FieldDescriptor d = text_field(6);
  char storage[7] = "ABCDEF";
  push_codes({'X', KEY_ENTER});
  field_edit(&d, storage);
  // Seen as Enter is read: clearing has to redraw the whole field, or the old letters from B on
  // would still stand after the X.
  EXPECT_EQ(picture(1).text(d.col, d.row - 1, 6), "X     ");
}

// After a key only the field from two characters before the cursor is
// redrawn; at the start of the field (and after Home) all of it.
KeyCode scribble_filter(KeyCode key) {
  // The picture is taken before the scribbling, so the first one is clean and its count tells that
  // this is the first key. The marks are then on the screen before that key is handled, and the
  // redraw that follows either covers them or leaves them.
  picture_filter(key);
  if (key_pictures().size() == 1) {
    // These are 0-based screen positions and depend on where text_field puts the field; moving it
    // means changing them too.
    video_put_cell(10, 4, 7, '#');  // text position 0
    video_put_cell(17, 4, 7, '#');  // text position 7
  }
  return key;
}

TEST_F(FieldEditorTest, OnlyTheEndOfTheFieldIsRedrawnAfterAKey) {
  // Left takes the cursor from 10 to 9, and 9 - 2 = 7, so the mark at position 7 is drawn over
  // with its H while the one at 0 stays. Home goes to the start and removes both.
  struct Case {
    const char* name;
    KeyCode key;
    const char* expected;  // the ten text cells when the next key is read
  } cases[] = {
      {"cursor from 10 to 9 redraws from position 7", KEY_LEFT, "#BCDEFGHIJ"},
      {"Home redraws the whole field", KEY_HOME, "ABCDEFGHIJ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The filter scribbles when it has counted one picture, so without this the second case would
    // run with no marks at all.
    key_pictures().clear();
    // This replaces the filter the fixture installed; its TearDown removes whichever one is set.
    key_filter = scribble_filter;
    FieldDescriptor d = text_field(20, FIELD_CURSOR_AT_END);
    char storage[21] = "ABCDEFGHIJ";
    push_codes({c.key, KEY_ENTER});
    field_edit(&d, storage);
    EXPECT_EQ(picture(1).text(10, 4, 10), c.expected);
  }
}

TEST_F(FieldEditorTest, ComposeAccented) {
  // The base comes first and the mark second, and 0 means the pair has no composition. Not every
  // letter takes every mark: U with a double quote composes, E with one does not.
  struct Case {
    int base, mark, expected;
  } cases[] = {
      {'a', '"', 0x84}, {'e', '\'', 0x82}, {'x', '"', 0},    {'a', 'x', 0},    {'a', '-', 0xA6}, {'A', 'E', 0x92},
      {'o', '/', 0xED}, {'n', '~', 0xA4},  {'C', ',', 0x80}, {'?', '?', 0xA8}, {'!', '!', 0xAD}, {'<', '<', 0xAE},
      {'>', '>', 0xAF}, {'U', '"', 0x9A},  {'E', '"', 0},    {'a', 0x84, 0},  // a result byte is not a mark
      {'a', 0, 0},
  };
  for (const auto& c : cases) {
    // The characters are held as ints, so the message shows their numbers, which also works for
    // the mark of 0.
    SCOPED_TRACE(testing::Message() << c.base << " " << c.mark);
    EXPECT_EQ(compose_accented(c.base, c.mark), c.expected);
  }
}

// The int here is right-aligned when formatted into its field, yet its edit text is "-5" without
// padding.
TEST_F(FieldEditorTest, FieldTextIsTheLeftAlignedEditText) {
  struct Case {
    const char* name;
    FieldDescriptor desc;
    std::vector<unsigned char> storage;
    const char* expected;
  } cases[] = {
      {"int", described(6, FIELD_INT), bytes_of<int16_t>(-5), "-5"},
      {"int blank zero", described(6, FIELD_INT, FIELD_BLANK_ZERO), bytes_of<int16_t>(0), ""},
      {"long", described(11, FIELD_LONG), bytes_of<int32_t>(123456), "123456"},
      {"real", described(10, FIELD_REAL, 0, 3), bytes_of<double>(2.5), "2.500"},
      {"yes/no", described(1, FIELD_YES_NO), {1}, "Y"},
      {"text cut to the width", described(3, FIELD_TEXT), text_bytes("ABCDEF", 7), "ABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char out[FIELD_EDIT_BUFFER];
    EXPECT_STREQ(field_text(&c.desc, c.storage.data(), out), c.expected);
    // With no buffer given, the function returns the same text in storage of its own.
    EXPECT_STREQ(field_text(&c.desc, c.storage.data(), nullptr), c.expected);
  }
}

}  // namespace
