// Book files as the tests write and expect them: the 128-byte header and the
// 123-byte entry records byte for byte, each field at its offset in the file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "addrbook/records/book_records.h"
#include "tests/support/temp_dir.h"

// One entry with each field's exact bytes: a NUL and the bytes after it are
// kept, a text wider than its field is cut to the field.
struct EntrySpec {
  uint8_t flags;
  std::string short_name;
  std::string name;
  std::string address;
};

// `text` into the field of `width` bytes at `offset`; the rest stays 0.
inline void put_field(Bytes& bytes, std::size_t offset, std::size_t width, const std::string& text) {
  std::copy_n(text.begin(), std::min(text.size(), width), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

inline Bytes entry_bytes(const EntrySpec& e) {
  Bytes bytes(BOOK_ENTRY_SIZE, 0);
  bytes[ENTRY_FLAGS_OFFSET] = e.flags;
  put_field(bytes, ENTRY_SHORT_NAME_OFFSET, ENTRY_SHORT_NAME_WIDTH, e.short_name);
  put_field(bytes, ENTRY_NAME_OFFSET, ENTRY_NAME_WIDTH, e.name);
  put_field(bytes, ENTRY_ADDRESS_OFFSET, ENTRY_ADDRESS_WIDTH, e.address);
  return bytes;
}

// The entry as a book read from those bytes holds it.
inline AddressEntry entry_decoded(const EntrySpec& e) {
  const Bytes bytes = entry_bytes(e);
  BookEntryBytes raw;
  std::copy(bytes.begin(), bytes.end(), raw.begin());
  return book_entry_decode(raw);
}

inline Bytes header_bytes(const std::string& long_name, uint8_t written_by_editor = 0) {
  Bytes bytes(BOOK_HEADER_SIZE, 0);
  put_field(bytes, HEADER_LONG_NAME_OFFSET, HEADER_LONG_NAME_WIDTH, long_name);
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
  for (EntrySpec& e : entries) e.flags = ENTRY_FLAG_MARKED;
  return book_bytes(header, entries);
}
