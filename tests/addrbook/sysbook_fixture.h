// What the editor's tests share: book files made of records
// (book_record_bytes.h), the keys as the BIOS gives them, a colour screen on
// which whole editing sessions run with a snapshot of the screen taken at
// every key read, and the book list's rows read off those snapshots.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addrbook/address_book_editor.h"
#include "platform/headless/headless.h"
#include "tests/addrbook/book_record_bytes.h"
#include "tests/support/bios_keys.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/screen_capture.h"
#include "tests/support/temp_dir.h"
#include "ui/input/keys/keyboard.h"
#include "ui/lists/container/linked_list.h"

namespace sysbook_test {

using namespace bios_keys;
// F10 is not a key of the editor: the tests use it to take a snapshot.
constexpr uint16_t YES = 'Y';
constexpr uint16_t NO = 'N';

// Where the book list shows on the screen (0-based): 13 rows from screen
// row 4, 41 cells from column 33; the markers in column 31.
constexpr int LIST_TOP_ROW = 4;
constexpr int LIST_ROWS = 13;
constexpr int LIST_COL = 33;
constexpr int LIST_WIDTH = 41;
constexpr int MARKER_COL = 31;
constexpr int TOP_MARKER_ROW = 4;
constexpr int BOTTOM_MARKER_ROW = 17;

// The screen when one key was read, with the book list's rows read off it.
struct Snapshot : ScreenCapture {
  KeyCode key = 0;
  std::vector<int> cursor_rows;    // list rows drawn in the cursor attribute
  std::vector<uint8_t> row_attrs;  // attribute of each list row's first cell
};

inline std::vector<Snapshot>* snapshots = nullptr;

inline KeyCode record_key(KeyCode key) {
  Snapshot shot{screen_capture(), key, {}, {}};
  for (int i = 0; i < LIST_ROWS; ++i) {
    const uint8_t attr = shot.attr(LIST_COL, LIST_TOP_ROW + i);
    shot.row_attrs.push_back(attr);
    if (attr == 0x70) shot.cursor_rows.push_back(i);
  }
  snapshots->push_back(shot);
  return key;
}

// The rows the list shows: the add-new row, and an entry's row (its mark,
// short name and name).
inline const std::string kAddNewRow = std::string(13, '\xCD') + " Add New Entry " + std::string(13, '\xCD');

inline std::string row_of(const std::string& short_name, const std::string& name, bool marked = false) {
  char row[64];
  std::snprintf(row, sizeof row, "%c%-9.9s %-30.30s", marked ? '*' : ' ', short_name.c_str(), name.c_str());
  return row;
}

// A colour screen as sysbook starts it, with the editor's state fresh.
class SysbookFixture : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    book_state_reset();
    colour_setup();
    snapshots = &shots;
    key_filter = record_key;
    saved_allocate = list_allocate;
    // A failed save keeps the edits in HOME: never the real one.
    headless_setenv("HOME", home.path().c_str());
  }
  void TearDown() override {
    key_filter = nullptr;
    snapshots = nullptr;
    list_allocate = saved_allocate;
    if (address_book.head) list_clear(&address_book);
  }

  // Runs one editing pass over `path` with the keys given; the exit status.
  int run_session(const std::string& path, const std::vector<uint16_t>& keys) {
    headless_push_keys(keys);
    const int status = edit_book(path.c_str());
    EXPECT_EQ(headless_keys_left(), 0u) << "the session left keys unread";
    return status;
  }

  // Whether any snapshot showed `text`.
  bool ever_shown(const std::string& text) const {
    for (const Snapshot& s : shots) {
      if (s.shows(text)) return true;
    }
    return false;
  }

  // The snapshots taken at the F10 keys, in order.
  std::vector<Snapshot> marks() const {
    std::vector<Snapshot> out;
    for (const Snapshot& s : shots) {
      if (s.key == KEY_F10) out.push_back(s);
    }
    return out;
  }

  static std::string list_row(const Snapshot& s, int i) {
    return s.rows[LIST_TOP_ROW + i].substr(LIST_COL, LIST_WIDTH);
  }
  // The list rows of a snapshot, up to the first blank one.
  static std::vector<std::string> list_rows(const Snapshot& s) {
    return s.texts_down_to_blank(LIST_COL, LIST_TOP_ROW, LIST_WIDTH, LIST_ROWS);
  }

  std::vector<Snapshot> shots;
  void* (*saved_allocate)(std::size_t) = nullptr;
  TempDir dir;
  TempDir home;
};

// Keys that type `text`.
inline std::vector<uint16_t> typed(const std::string& text) {
  std::vector<uint16_t> out;
  for (char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}

// Joins key sequences.
inline std::vector<uint16_t> keys(std::initializer_list<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace sysbook_test
