// sysbook over book files that nobody should have handed it: cut short,
// random, empty, huge, or with every byte value in its names. Each must
// open, show what it holds, and lose nothing when it is written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/addrbook/sysbook_fixture.h"

namespace {

using namespace sysbook_test;

class BadBook : public SysbookFixture {
 protected:
  const std::string path = dir.at("BOOK.QAD");
};

Bytes random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  Bytes out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(engine() & 0xFF);
  return out;
}

// What the editor writes back from `file` when the entry `dropped` (0-based,
// or -1 for none) was deleted: byte 51 set, every whole record after the
// header with its flag byte 0x01, the partial tail gone.
Bytes written_back(const Bytes& file, int dropped) {
  Bytes header(file.begin(), file.begin() + static_cast<long>(std::min(file.size(), BOOK_HEADER_SIZE)));
  header.resize(BOOK_HEADER_SIZE, 0);
  header[HEADER_WRITTEN_BY_EDITOR_OFFSET] = 1;
  Bytes out = header;
  const std::size_t records = file.size() < BOOK_HEADER_SIZE ? 0 : (file.size() - BOOK_HEADER_SIZE) / BOOK_ENTRY_SIZE;
  for (std::size_t r = 0; r < records; ++r) {
    if (static_cast<int>(r) == dropped) continue;
    const auto first = file.begin() + static_cast<long>(BOOK_HEADER_SIZE + r * BOOK_ENTRY_SIZE);
    Bytes record(first, first + static_cast<long>(BOOK_ENTRY_SIZE));
    record[ENTRY_FLAGS_OFFSET] = 0x01;
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// A random header and `records` random entries, each with a printable short
// name so that it lists as an entry, then `tail` random bytes.
Bytes random_book(int records, std::size_t tail, unsigned seed) {
  Bytes file = random_bytes(BOOK_HEADER_SIZE + records * BOOK_ENTRY_SIZE + tail, seed);
  for (int r = 0; r < records; ++r) {
    file[BOOK_HEADER_SIZE + r * BOOK_ENTRY_SIZE + ENTRY_SHORT_NAME_OFFSET] = static_cast<uint8_t>('A' + r);
  }
  return file;
}

struct BadFileCase {
  const char* what;
  Bytes file;
  int entries;                    // entry rows the list shows under the add-new row
  std::vector<std::string> rows;  // the rows expected, when they are plain text
};

std::vector<BadFileCase> bad_files() {
  const Bytes two = book_bytes(header_bytes("Two"), {{0, "ANNA", "Anna", "a@x"}, {0, "BEN", "Ben", "b@x"}});
  return {
      {"a 0-byte file", {}, 0, {kAddNewRow}},
      {"one byte of a header", cut(two, 1), 0, {kAddNewRow}},
      {"a header cut after its long name", cut(two, 50), 0, {kAddNewRow}},
      {"a header one byte short", cut(two, 127), 0, {kAddNewRow}},
      {"a whole header and a cut entry", cut(two, 128 + 122), 0, {kAddNewRow}},
      {"an entry cut after its short name", cut(two, 128 + 123 + 13), 1, {kAddNewRow, row_of("ANNA", "Anna")}},
      {"random bytes shorter than a header", random_bytes(97, 1), 0, {kAddNewRow}},
      {"random bytes, whole records", random_book(5, 0, 2), 5, {}},
      {"random bytes with a partial tail", random_book(11, 77, 3), 11, {}},
      {"random bytes everywhere", random_bytes(128 + 7 * 123 + 5, 4), 7, {}},
  };
}

// Opening never writes: the file stays byte for byte, and the list shows
// every whole record.
TEST_F(BadBook, OpensShowingEveryWholeRecordAndLeavesTheFileAlone) {
  for (const BadFileCase& c : bad_files()) {
    SCOPED_TRACE(c.what);
    shots.clear();
    write_bytes(path, c.file);
    ASSERT_EQ(run_session(path, {F10, ESC}), SYSBOOK_OK);
    const std::vector<Snapshot> m = marks();
    ASSERT_EQ(m.size(), 1u);
    const std::vector<std::string> rows = list_rows(m[0]);
    EXPECT_EQ(static_cast<int>(rows.size()), 1 + c.entries);
    if (!c.rows.empty()) {
      EXPECT_EQ(rows, c.rows);
    }
    EXPECT_EQ(read_bytes(path), c.file);
  }
}

// A change writes the whole book back: nothing of a whole record is lost,
// only the partial tail, and byte 51 and the flag bytes are set.
TEST_F(BadBook, DeletingTheFirstEntryWritesBackEveryOtherRecordByteForByte) {
  for (const BadFileCase& c : bad_files()) {
    if (c.entries == 0) continue;
    SCOPED_TRACE(c.what);
    write_bytes(path, c.file);
    ASSERT_EQ(run_session(path, {DOWN, DEL, YES, ESC}), SYSBOOK_OK);
    EXPECT_EQ(read_bytes(path), written_back(c.file, 0));
  }
}

// A book with no whole record, given a long name: the header bytes the file
// had are kept, the rest are zero.
TEST_F(BadBook, ShortFileGivenALongNameKeepsTheHeaderBytesItHad) {
  for (const BadFileCase& c : bad_files()) {
    if (c.entries != 0) continue;
    SCOPED_TRACE(c.what);
    write_bytes(path, c.file);
    ASSERT_EQ(run_session(path, keys({{F3}, typed("Named"), {ENTER, ESC}})), SYSBOOK_OK);
    Bytes expected = written_back(c.file, -1);
    std::fill(expected.begin(), expected.begin() + 49, 0);
    std::memcpy(expected.data(), "Named", 5);
    EXPECT_EQ(read_bytes(path), expected);
  }
}

// ---- A hundred thousand entries ---------------------------------------------

constexpr int kHuge = 100000;

std::string huge_short_name(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "E%06d", i);
  return text;
}

std::string huge_name(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "Person number %06d", i);
  return text;
}

// In the form the editor writes, sorted by short name, so that a save
// without any real change gives the same bytes.
Bytes huge_book() {
  std::vector<EntrySpec> entries;
  entries.reserve(kHuge);
  for (int i = 0; i < kHuge; ++i) {
    // Appended, not "p" + ...: g++ 12 warns falsely (restrict) on that at -O3.
    std::string address(1, 'p');
    address += std::to_string(i);
    address += "@corvane";
    entries.push_back({1, huge_short_name(i), huge_name(i), address});
  }
  return book_bytes(header_bytes("Huge", 1), entries);
}

TEST_F(BadBook, HundredThousandEntriesBrowseAndSaveBackByteForByte) {
  const Bytes file = huge_book();
  ASSERT_EQ(file.size(), BOOK_HEADER_SIZE + kHuge * BOOK_ENTRY_SIZE);
  write_bytes(path, file);

  // Page down twice (12 rows a page), search for a name near the end, then
  // accept the long name as it is: a change that alters no byte.
  const std::vector<uint16_t> k = keys(
      {{F10, PGDN, PGDN, F10, CTRL_S}, typed("099998"), {ENTER, F10, UP, F10, F3, ENTER, ESC}});
  ASSERT_EQ(run_session(path, k), SYSBOOK_OK);
  const std::vector<Snapshot> m = marks();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(list_row(m[0], 0), kAddNewRow);
  EXPECT_EQ(list_row(m[0], 12), row_of(huge_short_name(11), huge_name(11)));
  EXPECT_EQ(m[0].rows[BOTTOM_MARKER_ROW][MARKER_COL], '\x1F');  // more below
  // Two pages on, the cursor is on the bottom row: node 24, entry 23.
  ASSERT_EQ(m[1].cursor_rows, std::vector<int>{12});
  EXPECT_EQ(list_row(m[1], 12), row_of(huge_short_name(23), huge_name(23)));
  EXPECT_EQ(m[1].rows[TOP_MARKER_ROW][MARKER_COL], '\x1E');  // scrolled
  // The search moved the cursor to the match.
  ASSERT_EQ(m[2].cursor_rows.size(), 1u);
  EXPECT_EQ(list_row(m[2], m[2].cursor_rows[0]), row_of(huge_short_name(99998), huge_name(99998)));
  ASSERT_EQ(m[3].cursor_rows.size(), 1u);
  EXPECT_EQ(list_row(m[3], m[3].cursor_rows[0]), row_of(huge_short_name(99997), huge_name(99997)));

  EXPECT_EQ(read_bytes(path), file);
  EXPECT_EQ(directory_names(dir.path()), std::vector<std::string>{"BOOK.QAD"});
}

TEST_F(BadBook, HundredThousandEntriesLoseOneDeletedAndNothingElse) {
  const Bytes file = huge_book();
  write_bytes(path, file);
  // The last entry, found by its short name, deleted.
  ASSERT_EQ(run_session(path, keys({{CTRL_S}, typed("E099999"), {ENTER, DEL, YES, ESC}})), SYSBOOK_OK);
  EXPECT_EQ(read_bytes(path), cut(file, file.size() - BOOK_ENTRY_SIZE));
}

// ---- Every byte value in the names ------------------------------------------

// Entries "B00".."B08" whose names carry the byte values 0x03 to 0xFF in
// order, 30 to a name (as many as a row shows), one entry whose name holds
// the two highlight toggles between letters, and one whose name has a NUL
// in the middle with more bytes after it.
std::vector<EntrySpec> every_byte_entries() {
  std::vector<EntrySpec> entries;
  int value = 0x03;
  for (int e = 0; value <= 0xFF; ++e) {
    std::string name;
    while (value <= 0xFF && name.size() < 30) name.push_back(static_cast<char>(value++));
    entries.push_back({0, "B0" + std::to_string(e), name, name});
  }
  entries.push_back({0, "C",
                     std::string("ab\x01"
                                 "cd\x02"
                                 "ef"),
                     "toggles"});
  entries.push_back({0, "D", std::string("before\0after", 12), std::string("x\0y", 3)});
  return entries;
}

TEST_F(BadBook, EveryByteValueOfANameIsACellOfItsOwnAndIsWrittenBack) {
  const std::vector<EntrySpec> entries = every_byte_entries();
  ASSERT_EQ(entries.size(), 11u);
  write_bytes(path, book_bytes(header_bytes("Bytes"), entries));
  ASSERT_EQ(run_session(path, keys({{F10, F3, ENTER, ESC}})), SYSBOOK_OK);
  const std::vector<Snapshot> m = marks();
  ASSERT_EQ(m.size(), 1u);

  for (int e = 0; e < 9; ++e) {
    SCOPED_TRACE("entry B0" + std::to_string(e));
    const std::string row = list_row(m[0], 1 + e);
    const std::string& name = entries[e].name;
    EXPECT_EQ(row.substr(0, 11), row_of(entries[e].short_name, "").substr(0, 11));
    // Each byte of the name in the cell that the row gives it.
    EXPECT_EQ(row.substr(11, name.size()), name);
    EXPECT_EQ(row.substr(11 + name.size()), std::string(30 - name.size(), ' '));
  }
  // The toggles take no cell; the letters around them close up. The rows
  // below them start in the list's own attribute again.
  EXPECT_EQ(list_row(m[0], 10).substr(11, 8), "abcdef  ");
  EXPECT_EQ(m[0].row_attrs[11], m[0].row_attrs[1]);
  // A NUL ends the name shown.
  EXPECT_EQ(list_row(m[0], 11).substr(11, 8), "before  ");
  // The frame and the line beside the rows are untouched by what the rows held.
  for (int r = LIST_TOP_ROW; r < LIST_TOP_ROW + 13; ++r) {
    if (r != TOP_MARKER_ROW) {
      EXPECT_EQ(m[0].rows[r][MARKER_COL], '\xB3') << "line beside the rows, row " << r;
    }
    EXPECT_EQ(m[0].rows[r][29], '\xB3') << "left frame, row " << r;
    EXPECT_EQ(m[0].rows[r][76], '\xB3') << "right frame, row " << r;
  }

  // Every byte of every record goes back to the file, the bytes after a NUL
  // included.
  EXPECT_EQ(read_bytes(path), saved_book_bytes(header_bytes("Bytes"), entries));
}

}  // namespace
