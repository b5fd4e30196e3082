// The editor's main screen and main list, driven by keys.
#include "tests/keylayout/editor_session.h"

#include "keylayout/key_tables.h"

namespace {

using namespace session;

const std::string END_OF_LIST = std::string(27, '\xC4') + "<     End of list     >" + std::string(26, '\xC4');

std::string list_line(const std::string& keys, const std::string& name) {
  std::string line = keys;
  line.resize(35, ' ');
  line += ' ';
  line += name;
  line.resize(76, ' ');
  return line;
}

using EditorMain = EditorSession;

TEST_F(EditorMain, EscAtOnceEndsWithoutAQuestion) {
  keys({ESC});
  EXPECT_EQ(run(), 0);
  // The screen is left empty, light grey on black.
  for (int r = 0; r < 25; ++r) {
    ASSERT_EQ(headless_row_text(r), std::string(80, ' ')) << "row " << r;
    ASSERT_EQ(headless_cell_attr(0, r), 0x07);
  }
  EXPECT_TRUE(files().empty());
}

TEST_F(EditorMain, MainScreenLayout) {
  keys({PHOTO, ESC});
  EXPECT_EQ(run(), 0);
  const ScreenCapture& s = photo(0);
  EXPECT_EQ(s.ch(0, 0), 0xDA);
  EXPECT_EQ(s.ch(79, 0), 0xBF);
  EXPECT_EQ(s.ch(0, 24), 0xC0);
  EXPECT_EQ(s.ch(79, 24), 0xD9);
  EXPECT_EQ(s.ch(0, 10), 0xB3);
  EXPECT_EQ(s.ch(79, 10), 0xB3);
  EXPECT_EQ(s.placed_text(25, 1, 30), " Corvane Mail Keyboard Editor ");
  EXPECT_EQ(s.placed_text(3, 2, 44), "Activating keys                     Function");
  EXPECT_EQ(s.placed_text(39, 2, 8), "Function");
  for (int row : {3, 19}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(s.placed_text(1, row, 1), "\xC3");
    EXPECT_EQ(s.placed_text(2, row, 78), std::string(78, '\xC4'));
    EXPECT_EQ(s.placed_text(80, row, 1), "\xB4");
  }
  EXPECT_EQ(s.placed_text(5, 21, 70), "<Ins>: add a key definition   <Del>: Delete a definition   <F10>: File");
  EXPECT_EQ(s.placed_text(5, 22, 70), "You may have multiple keys for a command. Don't forget the basics (the");
  EXPECT_EQ(s.placed_text(5, 23, 46), "arrow keys for instance). Press <Esc> to exit.");
  // The list: only the end-of-list line, with plain lines as scroll marks.
  EXPECT_EQ(s.placed_text(3, 4, 76), END_OF_LIST);
  EXPECT_EQ(s.placed_text(1, 4, 1), "\xB3");
  EXPECT_EQ(s.placed_text(1, 18, 1), "\xB3");
  EXPECT_EQ(s.placed_text(3, 5, 76), std::string(76, ' '));
}

struct DisplayCase {
  const char* what;
  const char* mmmode;
  uint8_t text, bright, cursor;
  uint8_t help_frame, help_text, help_highlight;
};

const DisplayCase kDisplays[] = {
    {"colour", nullptr, 0x17, 0x1F, 0x70, 0x2F, 0x21, 0x29},
    {"monochrome attributes", "B", 0x07, 0x0F, 0x70, 0x07, 0x07, 0x0F},
};

TEST_F(EditorMain, ColoursOfTheDisplayKind) {
  for (const DisplayCase& c : kDisplays) {
    SCOPED_TRACE(c.what);
    headless_setenv("MMMODE", c.mmmode);
    session::photos().clear();
    keys({PHOTO, F1, PHOTO, 'x', PHOTO, ESC});
    EXPECT_EQ(run(), 0);
    const ScreenCapture& main = photo(0);
    EXPECT_EQ(main.attr(4, 20), c.text);    // help rows
    EXPECT_EQ(main.attr(0, 5), c.text);     // frame
    EXPECT_EQ(main.attr(30, 0), c.bright);  // title
    EXPECT_EQ(main.attr(10, 3), c.cursor);  // cursor row of the list

    // Help window: 78 x 15 at column 2, row 4, title in its top frame row.
    const ScreenCapture& help = photo(1);
    EXPECT_EQ(help.placed_text(2, 4, 1), "\xDA");
    EXPECT_NE(help.rows[3].find(" Keyboard Editor Help "), std::string::npos);
    EXPECT_EQ(help.attr(1, 3), c.help_frame);
    EXPECT_EQ(help.placed_text(5, 6, 73), "Use CHORDIX to design alternative keyboard layouts for Corvane Mail v2.1c");
    EXPECT_EQ(help.attr(4, 5), c.help_text);
    EXPECT_EQ(help.placed_text(5, 14, 43), "that command will not be accessible at all!");
    EXPECT_EQ(help.attr(4 + 18, 13), c.help_highlight);  // "not"
    EXPECT_EQ(help.attr(4 + 22, 13), c.help_text);
    EXPECT_EQ(help.placed_text(5, 16, 52), "Press <F10> for commands to save and load keyboards.");
    // Closing gives back the main screen as it was.
    EXPECT_EQ(photo(2).rows, main.rows);
    EXPECT_EQ(photo(2).attrs, main.attrs);
  }
}

TEST_F(EditorMain, EndOfListEntryIgnoresEnterDelAndWrite) {
  keys({PHOTO, ENTER, DEL, F10, 'W', PHOTO, ESC});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(photo(1).rows, photo(0).rows);
  EXPECT_EQ(bindings().size(), 1u);
  EXPECT_TRUE(files().empty());
}

TEST_F(EditorMain, NewBindingAtTheTopSetsAtTheBottom) {
  keys({F10, 'B'});
  keys({INS});
  type("o");                 // "Online help" in the pick list
  keys({ENTER, F1, ENTER});  // bound to F1
  keys({F10, 'L', PHOTO, ESC, 'Y'});
  EXPECT_EQ(run(), 0);

  const std::vector<KeyDefinition> list = bindings();
  ASSERT_EQ(list.size(), 1u + 22u + 84u + 1u);
  EXPECT_EQ(list[0].keys[0], 0x3B20);
  EXPECT_EQ(list[0].command, 0x3B20);
  for (std::size_t i = 0; i < BASIC_DEFINITIONS.size(); ++i) {
    EXPECT_EQ(key_definition_encode(list[1 + i]), key_definition_encode(BASIC_DEFINITIONS[i])) << i;
  }
  for (std::size_t i = 0; i < DEFAULT_CONFIGURATION.size(); ++i) {
    EXPECT_EQ(key_definition_encode(list[23 + i]), key_definition_encode(DEFAULT_CONFIGURATION[i])) << i;
  }
  EXPECT_EQ(key_definition_encode(list.back()), KeyDefinitionBytes{});

  // Adding a set puts the cursor on the first node.
  const ScreenCapture& s = photo(0);
  EXPECT_EQ(s.placed_text(3, 4, 76), list_line("<F1>", "Online help"));
  EXPECT_EQ(s.attr(2, 3), 0x70);
  EXPECT_EQ(s.placed_text(3, 5, 76), list_line("<Up>", "Up one line"));
}

TEST_F(EditorMain, DefaultSetTwiceListsEveryBindingTwice) {
  keys({F10, 'L', F10, 'L', ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  const std::vector<KeyDefinition> list = bindings();
  ASSERT_EQ(list.size(), 2u * 84u + 1u);
  for (std::size_t i = 0; i < 84; ++i) {
    EXPECT_EQ(key_definition_encode(list[i]), key_definition_encode(list[84 + i])) << i;
  }
}

// Alt-F opens the file menu as F10 does (terminals that keep F10 for their
// own menu): the default set loaded through it lists every binding.
TEST_F(EditorMain, AltFOpensTheFileMenuAsF10Does) {
  constexpr uint16_t kAltF = 0x2100;
  keys({kAltF, 'L', ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(bindings().size(), 84u + 1u);
}

TEST_F(EditorMain, DelRemovesTheCurrentBindingWithoutAQuestion) {
  keys({F10, 'B', DOWN, DEL, PHOTO, ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  const std::vector<KeyDefinition> list = bindings();
  ASSERT_EQ(list.size(), 22u);
  EXPECT_EQ(list[0].keys[0], 0x4820);
  EXPECT_EQ(list[1].keys[0], 0x4B20);  // Down is gone
  // The binding after the deleted one is current.
  EXPECT_EQ(photo(0).placed_text(3, 5, 76), list_line("<Left>", "Left 1 character"));
  EXPECT_EQ(photo(0).attr(2, 4), 0x70);
  EXPECT_EQ(photo(0).attr(2, 3), 0x17);
}

TEST_F(EditorMain, EscWithBindingsIsConfirmed) {
  keys({F10, 'B', ESC, PHOTO, 'N', PHOTO, ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(photo(0).shows("Please confirm cancel/quit"));
  // After "no" the list is still there; nothing was written on the way out.
  EXPECT_EQ(photo(1).placed_text(3, 4, 76), list_line("<Up>", "Up one line"));
  EXPECT_TRUE(files().empty());
}

TEST_F(EditorMain, CtrlEnterIsNoWayOut) {
  // Ctrl-Enter would end the main browse; the editor must not quit on it and
  // drop the bindings without the question.
  const uint16_t CTRL_ENTER = 0x1C0A;
  keys({F10, 'B', DOWN, CTRL_ENTER, PHOTO, ESC, PHOTO, 'Y'});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(photo(0).placed_text(3, 4, 76), list_line("<Up>", "Up one line"));
  EXPECT_TRUE(photo(1).shows("Please confirm cancel/quit"));
  EXPECT_EQ(bindings().size(), 23u);
}

TEST_F(EditorMain, CtrlEnterKeepsTheCursorAndThePage) {
  const uint16_t CTRL_ENTER = 0x1C0A;
  keys({F10, 'L'});
  for (int i = 0; i < 20; ++i) keys({DOWN});
  keys({PHOTO, CTRL_ENTER, PHOTO, DEL, ESC, 'Y'});
  EXPECT_EQ(run(), 0);
  // The page scrolled and the cursor on its last row, before and after.
  EXPECT_EQ(photo(0).attr(2, 17), 0x70);
  EXPECT_EQ(photo(1).rows, photo(0).rows);
  EXPECT_EQ(photo(1).attrs, photo(0).attrs);
  // Del took the binding the cursor was on: the 21st.
  std::vector<KeyDefinition> left(DEFAULT_CONFIGURATION.begin(), DEFAULT_CONFIGURATION.end());
  left.erase(left.begin() + 20);
  const std::vector<KeyDefinition> now = bindings();
  ASSERT_EQ(now.size(), left.size() + 1);
  for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(std::memcmp(&now[i], &left[i], sizeof left[i]), 0) << i;
}

TEST_F(EditorMain, ScrollMarksOnTheScreenFrame) {
  keys({F10, 'L', PHOTO});
  for (int i = 0; i < 15; ++i) keys({DOWN});
  keys({PHOTO});
  for (int i = 0; i < 7; ++i) keys({PGDN});
  keys({PHOTO, ESC, 'Y'});
  EXPECT_EQ(run(), 0);

  // First page: nothing above, more below.
  EXPECT_EQ(photo(0).ch(0, 3), 0xB3);
  EXPECT_EQ(photo(0).ch(0, 17), 0x1F);
  EXPECT_EQ(photo(0).attr(0, 17), 0x1F);
  // Scrolled by one: the second binding on top, more above and below.
  EXPECT_EQ(photo(1).placed_text(3, 4, 76), list_line("<Down>", "Down one line"));
  EXPECT_EQ(photo(1).ch(0, 3), 0x1E);
  EXPECT_EQ(photo(1).ch(0, 17), 0x1F);
  // At the end: the end-of-list line on the bottom row, nothing below.
  EXPECT_EQ(photo(2).placed_text(3, 18, 76), END_OF_LIST);
  EXPECT_EQ(photo(2).ch(0, 3), 0x1E);
  EXPECT_EQ(photo(2).ch(0, 17), 0xB3);
  EXPECT_EQ(photo(2).attr(0, 17), 0x17);
}

TEST_F(EditorMain, ListLines) {
  screen_init(CHORDIX_SCREEN);
  list_clear(&editor_bindings);
  list_init(&editor_bindings, sizeof(KeyDefinition), LIST_COPY, 0);
  const KeyDefinition records[] = {
      {{0x11, 0x44, 0}, 0x4F20}, {{0x1320, 0, 0}, 0x1320}, {{0x7420, 0x7420, 0x7420}, 0x0F20},
      {{0, 0, 0}, 0x1E20},       {{0x44, 0, 0}, 0},
  };
  const std::string expected[] = {
      list_line("<^Q><D>", "End of line"),
      list_line("<Alt-R>", ""),
      list_line("<Ctl-Right><Ctl-Right><Ctl-Right>", "\"Outdent\" block"),
      list_line("", "About box (version info)"),
      END_OF_LIST,  // command 0 reads as the end of the list
  };
  for (const KeyDefinition& d : records) ASSERT_TRUE(list_append(&editor_bindings, &d));
  int i = 0;
  for (ListNode* n = editor_bindings.head; n; n = n->next, ++i) {
    EXPECT_EQ(std::string(definition_line(&editor_bindings, n, 0)), expected[i]) << i;
  }
}

}  // namespace
