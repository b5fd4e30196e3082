// What the editor's tests share: book files made of records, the keys as the
// BIOS gives them, and a colour screen on which whole editing sessions run
// with a snapshot of the screen taken at every key read.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "addrbook/address_book_editor.h"
#include "platform/headless/headless.h"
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

// Where the book list shows on the screen (0-based): rows from screen row 4,
// 41 cells from column 33; the markers in column 31.
constexpr int LIST_TOP_ROW = 4;
constexpr int LIST_COL = 33;
constexpr int LIST_WIDTH = 41;
constexpr int MARKER_COL = 31;
constexpr int TOP_MARKER_ROW = 4;
constexpr int BOTTOM_MARKER_ROW = 17;

struct EntrySpec {
  uint8_t flags;
  std::string short_name;
  std::string name;
  std::string address;
};

template <std::size_t N>
void put_field(Bytes& bytes, std::size_t offset, const std::string& text) {
  std::memcpy(bytes.data() + offset, text.data(), std::min(text.size(), N));
}

inline Bytes entry_bytes(const EntrySpec& e) {
  Bytes bytes(BOOK_ENTRY_SIZE, 0);
  bytes[ENTRY_FLAGS_OFFSET] = e.flags;
  put_field<ENTRY_SHORT_NAME_WIDTH>(bytes, ENTRY_SHORT_NAME_OFFSET, e.short_name);
  put_field<ENTRY_NAME_WIDTH>(bytes, ENTRY_NAME_OFFSET, e.name);
  put_field<ENTRY_ADDRESS_WIDTH>(bytes, ENTRY_ADDRESS_OFFSET, e.address);
  return bytes;
}

inline Bytes header_bytes(const std::string& long_name, uint8_t written_by_editor = 0) {
  Bytes bytes(BOOK_HEADER_SIZE, 0);
  put_field<HEADER_LONG_NAME_WIDTH>(bytes, HEADER_LONG_NAME_OFFSET, long_name);
  bytes[HEADER_WRITTEN_BY_EDITOR_OFFSET] = written_by_editor;
  return bytes;
}

inline Bytes book_bytes(const Bytes& header, const std::vector<EntrySpec>& entries) {
  Bytes bytes = header;
  for (const EntrySpec& e : entries) {
    const Bytes record = entry_bytes(e);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

// The same book as the editor writes it: byte 51 set, every flag byte 0x01.
inline Bytes saved_book_bytes(Bytes header, std::vector<EntrySpec> entries) {
  header[HEADER_WRITTEN_BY_EDITOR_OFFSET] = 1;
  for (EntrySpec& e : entries) e.flags = 0x01;
  return book_bytes(header, entries);
}

// The screen when one key was read, with the book list's rows read off it.
struct Snapshot : ScreenCapture {
  KeyCode key = 0;
  std::vector<int> cursor_rows;    // list rows drawn in the cursor attribute
  std::vector<uint8_t> row_attrs;  // attribute of each list row's first cell
};

inline std::vector<Snapshot>* snapshots = nullptr;

inline KeyCode record_key(KeyCode key) {
  Snapshot shot{screen_capture(), key, {}, {}};
  for (int i = 0; i < 13; ++i) {
    const uint8_t attr = shot.attr(LIST_COL, LIST_TOP_ROW + i);
    shot.row_attrs.push_back(attr);
    if (attr == 0x70) shot.cursor_rows.push_back(i);
  }
  snapshots->push_back(shot);
  return key;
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
