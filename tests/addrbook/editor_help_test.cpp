// F1 in sysbook: the help window over the list, closed by any key with the
// screen as it was; inside the entry form F1 stays a key of the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/addrbook/sysbook_fixture.h"

namespace {

using namespace sysbook_test;

constexpr uint16_t ALT_X = 0x2D00;
const char kHelpTitle[] = " Address Book Help ";

const std::vector<EntrySpec> kTwo = {
    {0, "ANNA", "Anna Adams", "anna@example.org"},
    {0, "BEN", "Ben Brown", "ben@example.org"},
};

class Help : public SysbookFixture {
 protected:
  void SetUp() override {
    SysbookFixture::SetUp();
    write_bytes(path, book_bytes(header_bytes("Book"), kTwo));
  }
  // The snapshot taken when the key was first read.
  const Snapshot& at(KeyCode key) const {
    for (const Snapshot& s : shots) {
      if (s.key == key) return s;
    }
    ADD_FAILURE() << "the key " << key << " was never read";
    return shots.front();
  }
  const std::string path = dir.at("BOOK.QAD");
};

bool same_cells(const Snapshot& want, const Snapshot& got) {
  return want.rows == got.rows && want.attrs == got.attrs && want.cursor_col == got.cursor_col &&
         want.cursor_row == got.cursor_row;
}

// The help names the list's keys and the form's, under its title, with the
// key names bright on the window's colour; the closing key does nothing in
// the list (Esc does not leave, Del asks nothing, Alt-X does not quit), and
// the screen afterwards is the one before F1, hint lines included.
TEST_F(Help, F1InTheListShowsTheKeysAndAnyKeyPutsTheScreenBack) {
  for (const uint16_t closing : {ESC, ENTER, DEL, ALT_X, F1, static_cast<uint16_t>('q')}) {
    SCOPED_TRACE(closing);
    shots.clear();
    headless_push_keys({DOWN, F1, closing, F10, ESC});
    ASSERT_EQ(edit_book(path.c_str()), SYSBOOK_OK);
    EXPECT_EQ(headless_keys_left(), 0u);

    const Snapshot& before = shots.at(1);  // as F1 was read
    const Snapshot& help = shots.at(2);    // as the closing key was read
    const Snapshot& after = shots.at(3);   // the F10 after it
    ASSERT_EQ(before.key, KEY_F1);
    ASSERT_EQ(after.key, KEY_F10);
    EXPECT_TRUE(same_cells(before, after));
    EXPECT_NE(after.rows[19].find("^S: Search for entry; ^E: Edit entry"), std::string::npos);
    EXPECT_NE(after.rows[20].find("<F3> to change long name"), std::string::npos);

    EXPECT_NE(help.rows[0].find(kHelpTitle), std::string::npos);
    for (const char* text : {"Ins ", "Enter ", "Ctrl-E ", "Del ", "Space, F5 ", "Shift-F5 ", "Ctrl-S ", "F3 ", "Esc ",
                             "Alt-X ", "PgUp / PgDn ", "Ctrl-Enter ", "Backspace "}) {
      EXPECT_TRUE(help.shows(text)) << text;
    }
    // Nothing of the screen's last row, which sysbook leaves alone.
    EXPECT_EQ(help.rows[24], before.rows[24]);
    const std::size_t alt_x = help.rows[12].find("Alt-X");
    ASSERT_NE(alt_x, std::string::npos);
    EXPECT_EQ(help.attr(static_cast<int>(alt_x), 12), 0x2F);
    EXPECT_EQ(help.attr(static_cast<int>(alt_x) + 10, 12), 0x27);
  }
  // None of the closing keys changed the book.
  EXPECT_EQ(read_bytes(path), book_bytes(header_bytes("Book"), kTwo));
}

// In the form F1 is a key of the field: a space typed into the Index, no help.
TEST_F(Help, F1InTheFormTypesASpaceAndOpensNoHelp) {
  headless_push_keys({INS, 'a', 'b', F1, 'c', ENTER, 'N', 'm', ENTER, 'a', 'd', ENTER, YES, ESC});
  ASSERT_EQ(edit_book(path.c_str()), SYSBOOK_OK);
  EXPECT_EQ(headless_keys_left(), 0u);
  for (const Snapshot& s : shots) EXPECT_FALSE(s.shows(kHelpTitle));
  EXPECT_TRUE(at('c').shows("AB "));
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Book"), {{0, "AB C", "Nm", "ad"}, kTwo[0], kTwo[1]}));
}

}  // namespace
