// Picking a function and capturing the keys of a binding, driven by keys.
#include "tests/keylayout/editor_session.h"

namespace {

using namespace session;
using KeyEntry = EditorSession;

// The whole script is queued first and run() plays it. Each PHOTO saves the screen for photo(n),
// counted from 0: the empty window, the keys after "abc", and the keys after the Backspace.
TEST_F(KeyEntry, WindowShowsFunctionAndKeysAsTyped) {
  keys({INS, ENTER, PHOTO, CTRL_P, ESC});
  type("abc");
  // Enter accepts the keys, Esc leaves the editor, and 'Y' answers the question that follows a
  // change. Scripts that change nothing end without the 'Y'.
  keys({PHOTO, BKSP, PHOTO, ENTER, ESC, 'Y'});
  EXPECT_EQ(run(), 0);

  // 50 x 11 at column 16, row 6; the interior starts at column 17, row 7.
  const ScreenCapture& empty = photo(0);
  // rows[] counts from 0 while placed_text() takes column and row from 1, so rows[5] is row 6.
  EXPECT_NE(empty.rows[5].find(" Entering key definition "), std::string::npos);
  EXPECT_EQ(empty.placed_text(19, 8, 34), "Function: About box (version info)");
  EXPECT_EQ(empty.placed_text(19, 9, 5), "Keys:");
  EXPECT_EQ(empty.placed_text(23, 11, 33), "<Return>:  Accept this definition");
  EXPECT_EQ(empty.placed_text(23, 12, 33), "<Esc>:     Cancel this definition");
  EXPECT_EQ(empty.placed_text(23, 13, 34), "<Bks>:     Correct definition keys");
  EXPECT_EQ(empty.placed_text(23, 14, 31), "<^P>:      Quote next character");
  EXPECT_EQ(empty.placed_text(29, 9, 33), std::string(33, ' '));

  // Ctrl-P Esc is the key 27; the fourth key is ignored.
  EXPECT_EQ(photo(1).placed_text(29, 9, 33), "<^[><A><B>" + std::string(23, ' '));
  // Backspace leaves no trace of the removed key.
  EXPECT_EQ(photo(2).placed_text(29, 9, 33), "<^[><A>" + std::string(26, ' '));

  const KeyDefinition first = bindings().front();
  EXPECT_EQ(first.keys[0], 27);
  EXPECT_EQ(first.keys[1], 'A');
  EXPECT_EQ(first.keys[2], 0);
  EXPECT_EQ(first.command, 0x1E20);
}

TEST_F(KeyEntry, LongestKeysAreBlankedWhole) {
  // The script sends a code with a low byte of 0, yet the photo shows the name the key table gives
  // to 0x7420, so the step from one form to the other is covered as well.
  const uint16_t CTRL_RIGHT = 0x7400;
  keys({INS, ENTER, CTRL_RIGHT, CTRL_RIGHT, CTRL_RIGHT, PHOTO, BKSP, BKSP, BKSP, PHOTO, ESC, ESC});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(photo(0).placed_text(29, 9, 33), "<Ctl-Right><Ctl-Right><Ctl-Right>");
  EXPECT_EQ(photo(1).placed_text(29, 9, 33), std::string(33, ' '));
  // The key text ends at column 61 (29 + 33 - 1) and the right frame stands at 65 (16 + 50 - 1),
  // so columns 62 to 64 are the rest of the interior.
  EXPECT_EQ(photo(1).placed_text(62, 9, 3), std::string(3, ' '));  // up to the window's right frame
}

struct CaptureCase {
  const char* what;
  std::vector<uint16_t> script;  // after Ins and the choice of the first function
  // Decides whether 'Y' is sent and how many entries the list must have. When it is false,
  // expected is not read.
  bool stored;
  KeyCode expected[3];
};

// The Enter keys show whether a quote is pending. With three keys held, Ctrl-P starts none, so the
// next Enter still accepts. With room left, that Enter is stored as 13 and a second one is needed
// to accept.
const CaptureCase kCaptureCases[] = {
    {"Backspace on no keys does nothing", {BKSP, BKSP, 'q', ENTER}, true, {'Q', 0, 0}},
    {"letters are stored in upper case", {CTRL_Q, 'd', ENTER}, true, {17, 'D', 0}},
    {"a fourth key is ignored", {'a', 'b', 'c', 'd', ENTER}, true, {'A', 'B', 'C'}},
    {"Ctrl-P with three keys is ignored", {'a', 'b', 'c', CTRL_P, ENTER}, true, {'A', 'B', 'C'}},
    {"Ctrl-P quotes Enter", {CTRL_P, ENTER, ENTER}, true, {13, 0, 0}},
    {"Ctrl-P quotes Ctrl-P", {CTRL_P, CTRL_P, ENTER}, true, {16, 0, 0}},
    {"Ctrl-P quotes Backspace", {'a', CTRL_P, BKSP, ENTER}, true, {'A', 8, 0}},
    {"Ctrl-P folds the quoted letter", {CTRL_P, 'x', ENTER}, true, {'X', 0, 0}},
    {"an extended key", {F1, ENTER}, true, {0x3B20, 0, 0}},
    {"Backspace then another key", {'a', 'b', BKSP, 'c', ENTER}, true, {'A', 'C', 0}},
    {"no keys at all", {ENTER}, true, {0, 0, 0}},
    {"Esc discards a new binding", {'a', ESC}, false, {0, 0, 0}},
};

TEST_F(KeyEntry, CaptureKeys) {
  for (const CaptureCase& c : kCaptureCases) {
    SCOPED_TRACE(c.what);
    keys({INS, ENTER});
    keys(c.script);
    keys({ESC});
    if (c.stored) keys({'Y'});
    EXPECT_EQ(run(), 0);
    const std::vector<KeyDefinition> list = bindings();
    // The end-of-list entry is counted: 2 for a stored binding, 1 for a discarded one. A binding
    // left over from the previous case would also break the count.
    ASSERT_EQ(list.size(), c.stored ? 2u : 1u);
    if (!c.stored) continue;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(list[0].keys[k], c.expected[k]) << "key " << k;
    EXPECT_EQ(list[0].command, 0x1E20);
  }
}

// F10 and 'B' bring in the basic set, whose first two records are Up and Down. The script replaces
// the key of the first and extends the second, and neither command may change.
TEST_F(KeyEntry, EnterEditsAnExistingBindingInPlace) {
  keys({F10, 'B', ENTER, PHOTO, BKSP});
  type("z");
  keys({ESC});  // the keys changed so far stay
  // Without a Backspace the typed keys go behind the held one: 0x5020, then 17, then 'X'.
  keys({DOWN, ENTER, CTRL_Q});
  type("x");
  keys({ENTER, ESC, 'Y'});
  EXPECT_EQ(run(), 0);

  // No pick list for an existing binding: straight to its keys.
  EXPECT_EQ(photo(0).placed_text(19, 8, 21), "Function: Up one line");
  EXPECT_EQ(photo(0).placed_text(29, 9, 33), "<Up>" + std::string(29, ' '));
  const std::vector<KeyDefinition> list = bindings();
  // 22 basic definitions and the end-of-list entry.
  ASSERT_EQ(list.size(), 23u);
  EXPECT_EQ(list[0].keys[0], 'Z');
  EXPECT_EQ(list[0].command, 0x4820);
  EXPECT_EQ(list[1].keys[0], 0x5020);
  EXPECT_EQ(list[1].keys[1], 17);
  EXPECT_EQ(list[1].keys[2], 'X');
  EXPECT_EQ(list[1].command, 0x5020);
}

struct PickCase {
  const char* typed;
  uint16_t command;
  const char* name;
};

// Each letter moves to the next name with that initial, in either case, starting from "About box".
// Twelve names begin with D, so twelve 'd' reach "Dump screen to file" and the thirteenth comes
// round to "Delete block". A character that begins no name leaves the choice where it is, as in
// "dz" and "d1".
const PickCase kPickCases[] = {
    {"", 0x1E20, "About box (version info)"},
    {"d", 0x012E, "Delete block"},
    {"D", 0x012E, "Delete block"},
    {"dd", 0x5320, "Delete character"},
    {"dddddddddddd", 0x013A, "Dump screen to file"},
    {"ddddddddddddd", 0x012E, "Delete block"},  // wraps past the end
    {"q", 0x0010, "Quote next character"},
    {"dddq", 0x0010, "Quote next character"},
    {"z", 0x1E20, "About box (version info)"},
    {"dz", 0x012E, "Delete block"},
    {"d1", 0x012E, "Delete block"},
    {"w", 0x7320, "Word left"},
    {"www", 0x0130, "Write block to file"},
    {"wwww", 0x7320, "Word left"},
    {"a", 0x000A, "Accept screen"},
};

TEST_F(KeyEntry, PickListTypeAhead) {
  for (const PickCase& c : kPickCases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    keys({INS});
    type(c.typed);
    keys({ENTER, ENTER, ESC, 'Y'});
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(bindings().size(), 2u);
    EXPECT_EQ(bindings()[0].command, c.command) << c.name;
  }
}

TEST_F(KeyEntry, PickListMovesWithTheBrowserKeys) {
  keys({INS, DOWN, DOWN, ENTER, ENTER, ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(bindings()[0].command, 0x5620);  // "Address book quick lookup"
}

TEST_F(KeyEntry, EscInThePickListAddsNothing) {
  keys({INS, ESC, PHOTO, ESC});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(bindings().size(), 1u);
  EXPECT_EQ(photo(0).rows[5].find("Select a function"), std::string::npos);
}

TEST_F(KeyEntry, PickListWindowAndScrollMarks) {
  keys({INS, PHOTO, PGDN, PGDN, PHOTO});
  for (int i = 0; i < 3; ++i) keys({PGDN});
  keys({PHOTO, ESC, ESC});
  EXPECT_EQ(run(), 0);

  // 40 x 17 at column 20, row 5; rows from column 22, row 6.
  const ScreenCapture& first = photo(0);
  EXPECT_NE(first.rows[4].find(" Select a function "), std::string::npos);
  EXPECT_EQ(first.placed_text(22, 6, 24), "About box (version info)");
  EXPECT_EQ(first.attr(21, 5), 0x70);
  // Fifteen names fit inside the frame (17 - 2), so row 20 shows the 15th of the list.
  EXPECT_EQ(first.placed_text(22, 20, 11), "Delete line");
  // ch() and attr() count from 0, so (19, 5) is column 20, row 6, on the left frame. It holds 0xB3
  // when no names lie above and 0x1E when some do.
  EXPECT_EQ(first.ch(19, 5), 0xB3);
  // Here 0x1E is a colour, not the mark with the same number.
  EXPECT_EQ(first.attr(19, 5), 0x1E);
  EXPECT_EQ(first.ch(19, 19), 0x1F);
  EXPECT_EQ(first.attr(19, 19), 0x1F);

  const ScreenCapture& middle = photo(1);
  EXPECT_EQ(middle.ch(19, 5), 0x1E);
  EXPECT_EQ(middle.ch(19, 19), 0x1F);

  const ScreenCapture& last = photo(2);
  EXPECT_EQ(last.placed_text(22, 20, 19), "Write block to file");
  EXPECT_EQ(last.ch(19, 5), 0x1E);
  EXPECT_EQ(last.ch(19, 19), 0xB3);
  EXPECT_EQ(last.attr(19, 19), 0x1E);
}

TEST_F(KeyEntry, BindingWithoutKeysShowsAnEmptyKeyColumn) {
  keys({INS, ENTER, ENTER, PHOTO, ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(photo(0).placed_text(3, 4, 36), std::string(36, ' '));
  EXPECT_EQ(photo(0).placed_text(39, 4, 24), "About box (version info)");
}

}  // namespace
