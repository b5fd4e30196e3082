// Whole editing sessions on the headless screen, driven by keys: what the
// list shows and what reaches the file.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/addrbook/sysbook_fixture.h"
#include "tests/support/param_names.h"

namespace {

using namespace sysbook_test;
namespace fs = std::filesystem;

// Keys that fill the form from the Index field on and accept it.
std::vector<uint16_t> form(const std::string& index, const std::string& name, const std::string& address) {
  // Each Enter leaves one of the three fields and the fourth answers the accept question with yes.
  // An empty string types no keys, so that field keeps what it held: nothing in a new entry, the
  // old value in an edited one.
  return keys({typed(index), {ENTER}, typed(name), {ENTER}, typed(address), {ENTER}, {ENTER}});
}

// The names are already in sorted order, so adding an entry leaves these three in the same
// sequence. Their flags are 0 while a save writes 1 and also sets byte 51 of the header, so a
// rewritten file differs from the original even when no entry changed. The tests that expect no
// write depend on that difference.
const std::vector<EntrySpec> kThree = {
    {0, "A", "Anna", "a@x"},
    {0, "B", "Ben", "b@x"},
    {0, "C", "Cleo", "c@x"},
};

class Session : public SysbookFixture {
 protected:
  std::string book(const std::vector<EntrySpec>& entries, const Bytes& header = header_bytes("Book")) {
    write_bytes(path, book_bytes(header, entries));
    return path;
  }
  const std::string path = dir.at("BOOK.QAD");
};

TEST_F(Session, OpensWithTitleHelpLinesAndTheLineBesideTheRows) {
  book(kThree);
  ASSERT_EQ(run_session(path, {F10, ESC}), SYSBOOK_OK);
  const std::vector<Snapshot> m = marks();
  ASSERT_FALSE(m.empty());
  const Snapshot& s = m[0];
  EXPECT_NE(s.rows[2].find(" Address Book "), std::string::npos);
  EXPECT_NE(s.rows[19].find("^S: Search for entry; ^E: Edit entry"), std::string::npos);
  EXPECT_NE(s.rows[20].find("<F3> to change long name"), std::string::npos);
  for (int r = 5; r <= 16; ++r) EXPECT_EQ(static_cast<uint8_t>(s.rows[r][MARKER_COL]), 0xB3) << r;
  EXPECT_EQ(list_rows(s),
            (std::vector<std::string>{kAddNewRow, row_of("A", "Anna"), row_of("B", "Ben"), row_of("C", "Cleo")}));
  EXPECT_EQ(s.cursor_rows, std::vector<int>{0});
  EXPECT_EQ(s.row_attrs[1], 0x17);  // the window's colours
}

TEST_F(Session, PleaseWaitReachesTheTerminalBeforeTheBookIsRead) {
  book(kThree);
  ASSERT_EQ(run_session(path, {ESC}), SYSBOOK_OK);
  // Nothing else flushes in this session: the frame sent is the one before
  // the load, with the title and the notice in the still empty window.
  EXPECT_NE(headless_flushed_row_text(2).find(" Address Book "), std::string::npos);
  // A snapshot could not show this notice: the first key is read after the load, when the rows
  // have already replaced it.
  EXPECT_NE(headless_flushed_row_text(7).find("Please wait"), std::string::npos);
}

TEST_F(Session, AddSortsTheBookAndLeavesTheCursorOnTheAddNewRow) {
  book({{0, "ZED", "Zed Zero", "z@x"}, {0, "BAKER", "Mary Baker", "m@x"}});
  const int status = run_session(
      path,
      keys(
          {{INS}, form("carter", "Carl Carter", "cc@x"), {F10}, {INS}, form("zulu", "Last One", "l@x"), {F10}, {ESC}}));
  EXPECT_EQ(status, SYSBOOK_OK);
  const std::vector<Snapshot> m = marks();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(list_rows(m[0]), (std::vector<std::string>{kAddNewRow, row_of("BAKER", "Mary Baker"),
                                                       row_of("CARTER", "Carl Carter"), row_of("ZED", "Zed Zero")}));
  EXPECT_EQ(m[0].cursor_rows, std::vector<int>{0});
  // Sorting last, the new entry still does not take the cursor.
  EXPECT_EQ(list_rows(m[1]).back(), row_of("ZULU", "Last One"));
  EXPECT_EQ(m[1].cursor_rows, std::vector<int>{0});
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Book"), {{0, "BAKER", "Mary Baker", "m@x"},
                                                                      {0, "CARTER", "Carl Carter", "cc@x"},
                                                                      {0, "ZED", "Zed Zero", "z@x"},
                                                                      {0, "ZULU", "Last One", "l@x"}}));
}

TEST_F(Session, AcceptedFormWithAnEmptyIndexAddsNothingButCountsAsAChange) {
  book(kThree);
  ASSERT_EQ(run_session(path, keys({{INS}, form("", "Nobody", "n@x"), {F10}, {ESC}})), SYSBOOK_OK);
  EXPECT_EQ(list_rows(marks().at(0)).size(), 4u);
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Book"), kThree));
}

TEST_F(Session, EscOnAMissingBookCreatesNothing) {
  ASSERT_EQ(run_session(path, {F10, ESC}), SYSBOOK_OK);
  EXPECT_EQ(list_rows(marks().at(0)), std::vector<std::string>{kAddNewRow});
  EXPECT_TRUE(directory_names(dir.path()).empty());
}

TEST_F(Session, MarksShowAndInvertButAloneNeverWrite) {
  book(kThree);
  const Bytes before = read_bytes(path);
  ASSERT_EQ(run_session(path, {DOWN, SPACE, DOWN, F5, F10, SHIFT_F5, F10, UP, UP, SPACE, F10, ESC}), SYSBOOK_OK);
  const std::vector<Snapshot> m = marks();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(list_rows(m[0]), (std::vector<std::string>{kAddNewRow, row_of("A", "Anna", true), row_of("B", "Ben", true),
                                                       row_of("C", "Cleo")}));
  EXPECT_EQ(list_rows(m[1]),
            (std::vector<std::string>{kAddNewRow, row_of("A", "Anna"), row_of("B", "Ben"), row_of("C", "Cleo", true)}));
  // The add-new row has no mark column.
  EXPECT_EQ(list_row(m[2], 0), kAddNewRow);
  EXPECT_EQ(read_bytes(path), before);
}

TEST_F(Session, EditInPlaceKeepsTheOrderAndShowsTheNewValues) {
  book({{0, "AAA", "First", "f@x"}, {0, "MMM", "Middle", "m@x"}});
  const int status = run_session(path, keys({{DOWN, CTRL_E},
                                             form("zzz", "Last now", "z@x"),
                                             {F10},
                                             {DOWN, ENTER},
                                             form("NNN", "Enter edits", "n@x"),
                                             {F10},
                                             {ESC}}));
  EXPECT_EQ(status, SYSBOOK_OK);
  const std::vector<Snapshot> m = marks();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(list_rows(m[0]),
            (std::vector<std::string>{kAddNewRow, row_of("ZZZ", "Last now"), row_of("MMM", "Middle")}));
  EXPECT_EQ(m[0].cursor_rows, std::vector<int>{1});
  EXPECT_EQ(m[1].cursor_rows, std::vector<int>{2});
  EXPECT_EQ(read_bytes(path),
            saved_book_bytes(header_bytes("Book"), {{0, "ZZZ", "Last now", "z@x"}, {0, "NNN", "Enter edits", "n@x"}}));
}

TEST_F(Session, CancelledFormLeavesTheEntryByteForByte) {
  // Bytes after the NULs belong to the entry too.
  const EntrySpec anna{0, "ANNA", std::string("Anna\0junk", 9), std::string("a@x\0tail", 8)};
  book({anna});
  const int status = run_session(path, keys({{DOWN, CTRL_E},
                                             typed("X"),
                                             {ENTER},
                                             typed("Y"),
                                             {ENTER},
                                             typed("Z"),
                                             {ESC, ENTER},
                                             {CTRL_E, ESC},  // Esc on the untouched Index leaves at once
                                             {F3},
                                             typed("Renamed"),
                                             {ENTER},
                                             {ESC}}));
  EXPECT_EQ(status, SYSBOOK_OK);
  EXPECT_TRUE(ever_shown("Please confirm cancel/quit"));
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Renamed"), {anna}));
}

TEST_F(Session, KeysThatTypeNothingMoveOnWithoutEmptyingAField) {
  // Tab, Ctrl-V and Alt-D as the first key of a field type nothing: the
  // accepted form keeps every value.
  book(kThree);
  ASSERT_EQ(run_session(path, {DOWN, CTRL_E, TAB, ENTER, CTRL_V, ENTER, ALT_D, TAB, ENTER, ENTER, ESC}), SYSBOOK_OK);
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Book"), kThree));
}

TEST_F(Session, AcceptAnsweredNoGoesBackToTheIndexWithTheTypedValues) {
  book({});
  const int status = run_session(path, keys({{INS},
                                             typed("ab"),
                                             {ENTER},
                                             typed("Al Bo"),
                                             {ENTER},
                                             typed("ab@x"),
                                             {ENTER, NO},
                                             {ENTER, ENTER, ENTER, YES},
                                             {ESC}}));
  EXPECT_EQ(status, SYSBOOK_OK);
  EXPECT_TRUE(ever_shown("Accept this data?"));
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Book"), {{0, "AB", "Al Bo", "ab@x"}}));
}

TEST_F(Session, AcceptingAFormWithoutChangesRewritesTheBook) {
  book(kThree);
  ASSERT_EQ(run_session(path, {DOWN, CTRL_E, ENTER, ENTER, ENTER, ENTER, ESC}), SYSBOOK_OK);
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Book"), kThree));
}

TEST_F(Session, AddingOneAndDeletingAnotherSavesThoughTheCountIsTheSame) {
  book({{0, "A", "Anna", "a@x"}, {0, "B", "Ben", "b@x"}});
  ASSERT_EQ(run_session(path, keys({{INS}, form("C", "Cleo", "c@x"), {DOWN, DEL, YES, ESC}})), SYSBOOK_OK);
  EXPECT_EQ(read_bytes(path),
            saved_book_bytes(header_bytes("Book"), {{0, "B", "Ben", "b@x"}, {0, "C", "Cleo", "c@x"}}));
}

// Deleting: the keys after the book opened on A, B, C; what the list shows
// at F10 and what the file holds after Esc.
struct DeleteCase {
  const char* what;
  std::vector<uint16_t> keys;
  const char* question;           // the question asked
  std::vector<std::string> left;  // short names left, in order
  // Counted from 0 with the add-new row as row 0, so A, B and C start in rows 1, 2 and 3.
  int cursor_row;
  bool saved;
};

class Deleting : public Session, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(Deleting, AsksAndDeletesWhatItShould) {
  const DeleteCase& c = GetParam();
  book(kThree);
  const Bytes before = read_bytes(path);
  ASSERT_EQ(run_session(path, keys({c.keys, {F10, ESC}})), SYSBOOK_OK);
  EXPECT_TRUE(ever_shown(c.question));
  EXPECT_TRUE(ever_shown("Please press Y or N"));
  std::vector<std::string> expected_rows = {kAddNewRow};
  std::vector<EntrySpec> expected_entries;
  for (const std::string& name : c.left) {
    for (const EntrySpec& e : kThree) {
      if (e.short_name == name) {
        expected_rows.push_back(row_of(e.short_name, e.name));
        expected_entries.push_back(e);
      }
    }
  }
  const std::vector<Snapshot> m = marks();
  ASSERT_FALSE(m.empty());
  const Snapshot& s = m[0];
  std::vector<std::string> shown = list_rows(s);
  for (std::string& r : shown) r[0] = r == kAddNewRow ? r[0] : ' ';  // marks are not the point here
  EXPECT_EQ(shown, expected_rows);
  EXPECT_EQ(s.cursor_rows, std::vector<int>{c.cursor_row});
  EXPECT_EQ(read_bytes(path), c.saved ? saved_book_bytes(header_bytes("Book"), expected_entries) : before);
}

const DeleteCase kDeletes[] = {
    {"the cursor's entry", {DOWN, DOWN, DEL, YES}, "Delete this address entry?", {"A", "C"}, 2, true},
    {"the last entry: the cursor goes back",
     {DOWN, DOWN, DOWN, DEL, YES},
     "Delete this address entry?",
     {"A", "B"},
     2,
     true},
    {"answered no", {DOWN, DEL, NO}, "Delete this address entry?", {"A", "B", "C"}, 1, false},
    {"on the add-new row", {DEL, YES}, "Delete this address entry?", {"A", "B", "C"}, 0, false},
    {"the marked entries",
     {DOWN, SPACE, DOWN, DOWN, SPACE, UP, DEL, YES},
     "Delete marked address entries?",
     {"B"},
     0,
     true},
    {"a marked add-new row counts as nothing marked",
     {SPACE, DOWN, DEL, YES},
     "Delete this address entry?",
     {"B", "C"},
     1,
     true},
};
INSTANTIATE_TEST_SUITE_P(Cases, Deleting, ::testing::ValuesIn(kDeletes), param_name_by(&DeleteCase::what));

// A row without an index shows no mark, so no key may leave one there: Del
// on the add-new row afterwards must find nothing marked and delete nothing.
// The book is A, a ghost entry without an index, B.
struct HiddenMarkCase {
  const char* what;
  std::vector<uint16_t> keys;    // ending with the cursor on the add-new row
  // Needed because an accepted edit rewrites the book, while moving and marking do not.
  std::vector<EntrySpec> saved;  // empty: the file stays as it was
};

const std::vector<EntrySpec> kWithGhost = {{0, "A", "Anna", "a@x"}, {0, "", "Ghost", "g@x"}, {0, "B", "Ben", "b@x"}};

class HiddenMarks : public Session, public ::testing::WithParamInterface<HiddenMarkCase> {};

TEST_P(HiddenMarks, NeverReachTheDelete) {
  const HiddenMarkCase& c = GetParam();
  book(kWithGhost);
  const Bytes before = read_bytes(path);
  ASSERT_EQ(run_session(path, keys({c.keys, {F10, DEL, YES, ESC}})), SYSBOOK_OK);
  const std::vector<Snapshot> m = marks();
  ASSERT_FALSE(m.empty());
  const Snapshot& s = m[0];
  EXPECT_EQ(s.cursor_rows, std::vector<int>{0});
  EXPECT_EQ(list_rows(s).size(), 4u);
  for (const std::string& r : list_rows(s)) EXPECT_NE(r[0], '*') << r;
  EXPECT_TRUE(ever_shown("Delete this address entry?"));
  EXPECT_FALSE(ever_shown("Delete marked address entries?"));
  EXPECT_EQ(read_bytes(path), c.saved.empty() ? before : saved_book_bytes(header_bytes("Book"), c.saved));
}

const HiddenMarkCase kHiddenMarks[] = {
    {"Shift-F5 passes over it, then the visible marks are undone",
     {SHIFT_F5, DOWN, SPACE, DOWN, DOWN, F5, UP, UP, UP},
     {}},
    {"Space on it does nothing", {DOWN, DOWN, SPACE, UP, UP}, {}},
    {"F5 on it does nothing", {DOWN, DOWN, F5, UP, UP}, {}},
    {"an entry edited to an empty index loses its mark",
     {DOWN, SPACE, CTRL_E, DEL, ENTER, ENTER, ENTER, ENTER, UP},
     {{0, "", "Anna", "a@x"}, {0, "", "Ghost", "g@x"}, {0, "B", "Ben", "b@x"}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, HiddenMarks, ::testing::ValuesIn(kHiddenMarks), param_name_by(&HiddenMarkCase::what));

TEST_F(Session, EntryWithAnEmptyIndexIsAnAddNewRow) {
  book({{0, "", "Ghost", "g@x"}, {0, "A", "Anna", "a@x"}});
  const int status = run_session(path, keys({{DOWN, CTRL_E, F10},  // Ctrl-E does nothing
                                             {ENTER},
                                             form("new", "Newer", "n@x"),
                                             {F10},                          // Enter starts a new entry
                                             {DOWN, DEL, YES, F10, ESC}}));  // Del deletes it
  EXPECT_EQ(status, SYSBOOK_OK);
  const std::vector<Snapshot> m = marks();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_FALSE(m[0].shows(" Editing Address Book Entry "));
  EXPECT_EQ(list_rows(m[0]), (std::vector<std::string>{kAddNewRow, kAddNewRow, row_of("A", "Anna")}));
  EXPECT_EQ(list_rows(m[1]),
            (std::vector<std::string>{kAddNewRow, kAddNewRow, row_of("A", "Anna"), row_of("NEW", "Newer")}));
  EXPECT_EQ(list_rows(m[2]), (std::vector<std::string>{kAddNewRow, row_of("A", "Anna"), row_of("NEW", "Newer")}));
  EXPECT_EQ(read_bytes(path),
            saved_book_bytes(header_bytes("Book"), {{0, "A", "Anna", "a@x"}, {0, "NEW", "Newer", "n@x"}}));
}

TEST_F(Session, EntryEditedToAnEmptyIndexStaysAndIsWrittenSo) {
  book({{0, "A", "Anna", "a@x"}, {0, "B", "Ben", "b@x"}});
  ASSERT_EQ(run_session(path, {DOWN, CTRL_E, DEL, ENTER, ENTER, ENTER, ENTER, F10, ESC}), SYSBOOK_OK);
  EXPECT_EQ(list_rows(marks().at(0)), (std::vector<std::string>{kAddNewRow, kAddNewRow, row_of("B", "Ben")}));
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Book"), {{0, "", "Anna", "a@x"}, {0, "B", "Ben", "b@x"}}));
}

// Searching in a book of four: the keys that move the cursor first, the text
// typed, and the list row the cursor ends on.
struct SearchCase {
  const char* what;
  // The cursor starts on row 0, the add-new row, so this is also the row where the search begins.
  int downs;
  const char* text;
  int row;
};

class Searching : public Session, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Searching, MovesTheCursorToTheNextMatch) {
  const SearchCase& c = GetParam();
  // ADAMS to DAVIS take rows 1 to 4. "Smith" occurs in the names of rows 3 and 4, under other
  // short names, so a hit there shows that the name is searched too.
  book({{0, "ADAMS", "John Adams", ""},
        {0, "BAKER", "Mary Baker", ""},
        {0, "CARTER", "Bob Smith", ""},
        {0, "DAVIS", "Smithers Ann", ""}});
  // The round brackets repeat Down `downs` times; braces would make a list of two keys instead.
  std::vector<uint16_t> k(static_cast<std::size_t>(c.downs), DOWN);
  ASSERT_EQ(run_session(path, keys({k, {CTRL_S}, typed(c.text), {ENTER, F10, ESC}})), SYSBOOK_OK);
  EXPECT_TRUE(ever_shown(" Address Search "));
  EXPECT_TRUE(ever_shown("Search for: "));
  EXPECT_EQ(marks().at(0).cursor_rows, std::vector<int>{c.row});
}

// The search starts at the row after the cursor and wraps round through row 0. From row 0 "smith"
// meets Bob Smith in row 3 first, while "s*" has to match from the start and so passes on to
// Smithers Ann in row 4. From row 4 the pattern "*" matches the empty add-new entry at once and
// ends in row 0.
const SearchCase kSearches[] = {
    {"plain text is found anywhere, in any case", 0, "smith", 3},
    {"plain text matches a short name", 0, "vis", 4},
    {"a pattern is anchored at both ends", 0, "s*", 4},
    {"a pattern over the short name", 0, "b?k*", 2},
    {"a \"+\" in a plain text still repeats", 0, "ba+k", 2},
    {"an empty text finds the next non-empty name", 0, "", 1},
    {"no match leaves the cursor", 2, "zzz", 2},
    {"the search wraps from the last entry", 4, "adams", 1},
    {"the add-new entry is tested after the wrap", 4, "*", 0},
    {"the cursor's own entry is never tested", 3, "bob", 3},
    {"the next match, not the first", 3, "smith", 4},
};
INSTANTIATE_TEST_SUITE_P(Cases, Searching, ::testing::ValuesIn(kSearches), param_name_by(&SearchCase::what));

TEST_F(Session, SearchFindsNationalLettersInAnyCase) {
  // The field folds ü to Ü as it is typed; the name holds ü.
  book({{0, "ADAMS", "John Adams", ""}, {0, "MULLER", "Hans Muller", ""}, {0, "ZED", "Hans M\x81ller", ""}});
  // 0x81 and 0x9A are the small and capital letter in the screen's code page. A hex escape takes
  // in as many hex digits as follow, which works here because "l" is not one.
  for (const char* text : {"m\x81ller", "M\x9Aller"}) {
    SCOPED_TRACE(text);
    // Without this the second round would read the first round's snapshot, since marks().at(0) is
    // the oldest one kept.
    shots.clear();
    ASSERT_EQ(run_session(path, keys({{CTRL_S}, typed(text), {ENTER, F10, ESC}})), SYSBOOK_OK);
    EXPECT_EQ(marks().at(0).cursor_rows, std::vector<int>{3});
  }
}

TEST_F(Session, SearchInABookOfOneEntryDoesNothing) {
  book({{0, "SOLO", "Solo", ""}});
  // No search window opens, so F10 reaches the list.
  ASSERT_EQ(run_session(path, {CTRL_S, F10, ESC}), SYSBOOK_OK);
  EXPECT_FALSE(ever_shown(" Address Search "));
  EXPECT_EQ(marks().at(0).cursor_rows, std::vector<int>{0});
}

TEST_F(Session, SearchLeftWithEscMovesNothing) {
  book(kThree);
  // "cleo" would have matched row 3, so a cursor still in row 0 shows that the search was dropped.
  // A single Esc is enough here, even with text typed.
  ASSERT_EQ(run_session(path, keys({{CTRL_S}, typed("cleo"), {ESC, F10, ESC}})), SYSBOOK_OK);
  EXPECT_EQ(marks().at(0).cursor_rows, std::vector<int>{0});
}

// The long name: 49 characters and byte 49 set in the file.
struct LongNameCase {
  const char* what;
  std::vector<uint16_t> keys;
  std::string written;  // "" when the file must stay as it was
};

class LongName : public Session, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(LongName, IsWrittenAsAtMost48CharactersAndNuls) {
  const LongNameCase& c = GetParam();
  Bytes header = header_bytes(std::string(49, 'L'));
  // Fills the byte after the 49 characters, so the name has no NUL behind it and any change to
  // this byte shows up in the file.
  header[49] = 0x5A;
  book(kThree, header);
  const Bytes before = read_bytes(path);
  ASSERT_EQ(run_session(path, keys({c.keys, {ESC}})), SYSBOOK_OK);
  EXPECT_TRUE(ever_shown(" Enter long name for book "));
  if (c.written.empty()) {
    EXPECT_EQ(read_bytes(path), before);
    return;
  }
  // header_bytes fills up with zeros, so for "My Book" bytes 7 to 48 must be NUL and no old "L"
  // may remain. Byte 49 is set again because a save carries it over from the loaded header.
  Bytes expected = header_bytes(c.written);
  expected[49] = 0x5A;
  EXPECT_EQ(read_bytes(path), saved_book_bytes(expected, kThree));
}

const LongNameCase kLongNames[] = {
    {"accepted unchanged: the 49th character goes", {F3, ENTER}, std::string(48, 'L')},
    {"a new name", keys({{F3}, typed("My Book"), {ENTER}}), "My Book"},
    {"left with Esc", keys({{F3}, typed("Other"), {ESC}}), ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, LongName, ::testing::ValuesIn(kLongNames), param_name_by(&LongNameCase::what));

// An entry whose fields fill their whole width in the file (no NULs), edited
// in the form: a field typed anew up to its width holds just the typed text,
// the old text's last bytes must not show up behind it; a field passed over
// keeps its bytes.
struct FullFieldCase {
  const char* what;
  std::vector<uint16_t> keys;
  EntrySpec written;
};

class FullFields : public Session, public ::testing::WithParamInterface<FullFieldCase> {};

TEST_P(FullFields, TypedTextReplacesTheWholeField) {
  const FullFieldCase& c = GetParam();
  // 12, 50 and 60 are the full widths of the three fields, so none of them has room for a NUL.
  book({{0, std::string(12, 'S'), std::string(50, 'N'), std::string(60, 'A')}});
  ASSERT_EQ(run_session(path, keys({{DOWN, CTRL_E}, c.keys, {ESC}})), SYSBOOK_OK);
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Book"), {c.written}));
}

const FullFieldCase kFullFields[] = {
    {"index",
     keys({typed(std::string(11, 'X')), {ENTER, ENTER, ENTER, ENTER}}),
     {0, std::string(11, 'X'), std::string(50, 'N'), std::string(60, 'A')}},
    {"name",
     keys({{ENTER}, typed(std::string(48, 'Y')), {ENTER, ENTER, ENTER}}),
     {0, std::string(12, 'S'), std::string(48, 'Y'), std::string(60, 'A')}},
    {"address",
     keys({{ENTER, ENTER}, typed(std::string(58, 'Z')), {ENTER, ENTER}}),
     {0, std::string(12, 'S'), std::string(50, 'N'), std::string(58, 'Z')}},
};
INSTANTIATE_TEST_SUITE_P(Cases, FullFields, ::testing::ValuesIn(kFullFields), param_name_by(&FullFieldCase::what));

TEST_F(Session, ScrollMarkersFollowThePage) {
  std::vector<EntrySpec> many;
  // With the add-new entry the list has 21 rows, against 13 on a page, so it goes on below the
  // first page. Two digits keep the names in order and of equal length.
  for (int i = 0; i < 20; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "E%02d", i);
    many.push_back({0, name, "", ""});
  }
  book(many);
  std::vector<uint16_t> k = {F10};
  k.insert(k.end(), 13, DOWN);  // one row past the first page
  k.push_back(F10);
  k.insert(k.end(), {PGDN, PGDN, F10, ESC});
  ASSERT_EQ(run_session(path, k), SYSBOOK_OK);
  const std::vector<Snapshot> m = marks();
  ASSERT_EQ(m.size(), 3u);
  auto top = [](const Snapshot& s) { return static_cast<uint8_t>(s.rows[TOP_MARKER_ROW][MARKER_COL]); };
  auto bottom = [](const Snapshot& s) { return static_cast<uint8_t>(s.rows[BOTTOM_MARKER_ROW][MARKER_COL]); };
  EXPECT_EQ(top(m[0]), 0xC2);
  EXPECT_EQ(bottom(m[0]), 0x1F);
  // Thirteen Downs put the cursor on the 14th row of the list, which scrolls by one: the add-new
  // row leaves at the top and E00 takes its place. Both markers are then arrows, as the list goes
  // on in both directions.
  EXPECT_EQ(list_row(m[1], 0), row_of("E00", ""));
  EXPECT_EQ(top(m[1]), 0x1E);
  EXPECT_EQ(bottom(m[1]), 0x1F);
  EXPECT_EQ(list_row(m[2], 12), row_of("E19", ""));
  EXPECT_EQ(top(m[2]), 0x1E);
  EXPECT_EQ(bottom(m[2]), 0xC1);
}

// Fails the n-th list allocation from now and no other.
int allocations_until_failure = 0;
// The counter stops at 0 after the failure, and 0 means that nothing fails. With 5, four calls
// succeed, the fifth returns null and the sixth succeeds again. TearDown puts the normal allocator
// back.
void* failing_allocate(std::size_t bytes) {
  if (allocations_until_failure > 0 && --allocations_until_failure == 0) return nullptr;
  return std::malloc(bytes);
}

TEST_F(Session, EntryThatCannotBeAddedIsToldAndTheBookIsNotWrittenOver) {
  book({{0, "A", "Anna", "a@x"}});
  const Bytes before = read_bytes(path);
  list_allocate = failing_allocate;
  // The add-new entry and "A" take two allocations each; the fifth is the
  // new entry's node.
  allocations_until_failure = 5;
  const int status = run_session(path, keys({{INS}, form("NEW", "New", "n@x"), {ENTER, F10, ESC}}));
  EXPECT_EQ(status, SYSBOOK_NOT_WRITTEN);
  EXPECT_TRUE(ever_shown("Not enough memory to add this entry!"));
  EXPECT_TRUE(ever_shown("Changes to this book will not be saved."));
  EXPECT_EQ(list_rows(marks().at(0)), (std::vector<std::string>{kAddNewRow, row_of("A", "Anna")}));
  EXPECT_EQ(read_bytes(path), before);
}

TEST_F(Session, BookThatCannotBeHeldWholeIsToldWhileLoadingAndNeverWritten) {
  book(kThree);
  const Bytes before = read_bytes(path);
  list_allocate = failing_allocate;
  allocations_until_failure = 5;  // the add-new entry and "A" take four; "B" fails
  const int status = run_session(path, keys({{ENTER, F10}, {INS}, form("D", "Dora", ""), {ESC}}));
  EXPECT_EQ(status, SYSBOOK_NOT_WRITTEN);
  ASSERT_FALSE(shots.empty());
  // The box comes up while the book loads, over the book window.
  EXPECT_TRUE(shots[0].shows(" Address Book "));
  EXPECT_TRUE(shots[0].shows("Not enough memory for the whole address book!"));
  EXPECT_EQ(list_rows(marks().at(0)), (std::vector<std::string>{kAddNewRow, row_of("A", "Anna")}));
  EXPECT_EQ(read_bytes(path), before);
}

TEST_F(Session, FailedSaveAtTheEndShowsTheBoxAndEndsWithAFailure) {
  const std::string missing_dir = dir.at("NO/BOOK.QAD");
  headless_push_keys(keys({{INS}, form("A", "Anna", ""), {ESC, ENTER}}));
  EXPECT_EQ(edit_book(missing_dir.c_str()), SYSBOOK_NOT_WRITTEN);
  EXPECT_TRUE(ever_shown("Error writing user address file!"));
  EXPECT_EQ(headless_keys_left(), 0u);
  // The edits are kept: no room beside a book whose directory is gone, so in HOME.
  const Bytes copy = read_bytes(home.at("BOOK-1.QAD"));
  ASSERT_EQ(copy.size(), 128u + 123u);
  EXPECT_EQ(copy[129], 'A');
}

// Requests a stop (SIGTERM) when the key `stop_key` is read.
KeyCode stop_key = 0;
// The snapshot is taken first, so the screen at the moment of the stop is kept. The request is
// made at each read of `stop_key`, so a test should choose a key that its sequence holds once,
// such as "!" or "Y".
KeyCode stop_at_key(KeyCode key) {
  record_key(key);
  if (key == stop_key) headless_request_stop(SIGTERM);
  return key;
}

class StopRequest : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    host_set_stop_hook(book_stop_save);
    list_sort_stop = host_stop_pending;  // as address_book_main sets it
    // Has to come after Session::SetUp, which installs record_key as the filter. stop_at_key calls
    // record_key itself, so snapshots are still taken.
    key_filter = stop_at_key;
  }
  void TearDown() override {
    list_sort_stop = nullptr;
    Session::TearDown();
  }
  // Runs the keys; the status the program ended with.
  int run_until_stop(const std::vector<uint16_t>& k, KeyCode at) {
    stop_key = at;
    headless_push_keys(k);
    // On a stop the headless host throws HeadlessExit in place of ending the process, so edit_book
    // does not return. A normal return means that the stop was ignored; it is recorded as a
    // failure, and -1 matches none of the expected statuses.
    try {
      edit_book(path.c_str());
    } catch (const HeadlessExit& e) {
      return e.status;
    }
    ADD_FAILURE() << "the program did not end on the stop request";
    return -1;
  }
};

TEST_F(StopRequest, SavesAChangedBookAsEscWould) {
  book(kThree);
  // The status is 128 plus the signal number, as shells report a process ended by a signal. Esc
  // stays unread when the stop works; otherwise it would end the session normally.
  EXPECT_EQ(run_until_stop(keys({{INS}, form("D", "Dora", "d@x"), {F10, ESC}}), KEY_F10), 128 + SIGTERM);
  std::vector<EntrySpec> four = kThree;
  four.push_back({0, "D", "Dora", "d@x"});
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Book"), four));
}

TEST_F(StopRequest, DuringAFormSavesTheBookWithoutTheHalfTypedEntry) {
  book(kThree);
  // The rename makes the book count as changed, so the stop has something to save. The form on A
  // is still open when "!" is read, and A must reach the file with its old index.
  EXPECT_EQ(run_until_stop(keys({{F3}, typed("Renamed"), {ENTER, DOWN, CTRL_E}, typed("HALF!"), {ENTER, ESC}}), '!'),
            128 + SIGTERM);
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Renamed"), kThree));
}

// A stop at the answer to "Accept this data?" comes while the book is
// sorted after the add. A quick sort is waited for; a long one is left, and
// the book is saved with the accepted entry appended unsorted. A sort of a
// book this size is quick, so the long one is made by allowing the stop no
// wait at all.
TEST_F(StopRequest, DuringTheSortAfterAnAddWaitsOnlyForAQuickSort) {
  std::vector<EntrySpec> shuffled;
  for (int i = 0; i < 20000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "E%05d", (i * 7919) % 20011);
    shuffled.push_back({0, name, "Someone", "s@x"});
  }
  struct Case {
    const char* what;
    std::vector<EntrySpec> start;
    uint64_t grace;  // comparisons the sort may still make after the stop
    std::vector<EntrySpec> saved;
  };
  const EntrySpec added{0, "B0", "Dora", "d@x"};
  std::vector<EntrySpec> appended = shuffled;
  appended.push_back(added);
  const Case cases[] = {
      {"three entries: the sort finishes", kThree, 0, {kThree[0], kThree[1], added, kThree[2]}},
      {"20,000 shuffled, no grace: the sort is left", shuffled, 0, appended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_stop_request_reset();
    host_set_stop_hook(book_stop_save);
    list_sort_stop_grace = c.grace;
    book(c.start);
    EXPECT_EQ(run_until_stop(keys({{INS}, typed("b0"), {ENTER}, typed("Dora"), {ENTER}, typed("d@x"), {ENTER, 'Y'}}),
                             'Y'),
              128 + SIGTERM);
    EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Book"), c.saved));
    if (address_book.head) list_clear(&address_book);
  }
  list_globals_reset();
}

TEST_F(StopRequest, UnchangedBookIsNotWritten) {
  book(kThree);
  const Bytes before = read_bytes(path);
  // Space marks A before the stop. A mark alone is not a change, so the stop saves nothing, just
  // as Esc would.
  EXPECT_EQ(run_until_stop({DOWN, SPACE, F10, ESC}, KEY_F10), 128 + SIGTERM);
  EXPECT_EQ(read_bytes(path), before);
}

}  // namespace
