// Address book records to and from their bytes, and whole books to and from
// a file.
#include "addrbook/records/book_records.h"

#include <algorithm>

namespace {

// Converts each record between its struct and a fixed-size byte array, and runs those conversions
// over a whole open file. The decode and encode functions copy field by field at the header's
// offsets, and the two callback-driven functions use the header and entry pairs once per record.
// The vector overloads only supply a callback and its context, so both routes share the same
// handling of flags and failures.
template <std::size_t N, std::size_t W>
void take(const std::array<uint8_t, N>& bytes, std::size_t offset, std::array<uint8_t, W>& field) {
  static_assert(W <= N);
  std::copy_n(bytes.begin() + offset, W, field.begin());
}

// Copies the full width, bytes after a NUL included, so a decoded record encodes to the same
// bytes. The assertion compares widths only; offset + W <= N is the caller's to keep, as the
// address does: 63 + 60 = 123, the entry's size.
template <std::size_t N, std::size_t W>
void put(std::array<uint8_t, N>& bytes, std::size_t offset, const std::array<uint8_t, W>& field) {
  static_assert(W <= N);
  std::copy_n(field.begin(), W, bytes.begin() + offset);
}

// Never refuses, so the vector overload cannot return BOOK_READ_STOPPED.
bool append_entry(const AddressEntry& entry, void* context) {
  static_cast<std::vector<AddressEntry>*>(context)->push_back(entry);
  return true;
}

// Borrows the vector, which must outlive the cursor; `next` is the index of the entry to give out
// next.
struct VectorCursor {
  const std::vector<AddressEntry>* entries;
  std::size_t next;
};

const AddressEntry* next_entry(void* context) {
  auto* cursor = static_cast<VectorCursor*>(context);
  if (cursor->next >= cursor->entries->size()) return nullptr;
  return &(*cursor->entries)[cursor->next++];
}

}  // namespace

AddressBookHeader book_header_decode(const BookHeaderBytes& bytes) {
  AddressBookHeader header;
  take(bytes, HEADER_LONG_NAME_OFFSET, header.long_name);
  header.reserved_50 = bytes[HEADER_RESERVED_50_OFFSET];
  header.written_by_editor = bytes[HEADER_WRITTEN_BY_EDITOR_OFFSET];
  take(bytes, HEADER_RESERVED_52_OFFSET, header.reserved_52);
  return header;
}

// The fields cover every byte (50 + 1 + 1 + 76 = 128), so reserved bytes are carried through
// unchanged.
BookHeaderBytes book_header_encode(const AddressBookHeader& header) {
  BookHeaderBytes bytes{};
  put(bytes, HEADER_LONG_NAME_OFFSET, header.long_name);
  bytes[HEADER_RESERVED_50_OFFSET] = header.reserved_50;
  bytes[HEADER_WRITTEN_BY_EDITOR_OFFSET] = header.written_by_editor;
  put(bytes, HEADER_RESERVED_52_OFFSET, header.reserved_52);
  return bytes;
}

// Keeps the flags as stored; book_read_records is what clears them.
AddressEntry book_entry_decode(const BookEntryBytes& bytes) {
  AddressEntry entry;
  entry.flags = bytes[ENTRY_FLAGS_OFFSET];
  take(bytes, ENTRY_SHORT_NAME_OFFSET, entry.short_name);
  take(bytes, ENTRY_NAME_OFFSET, entry.name);
  take(bytes, ENTRY_ADDRESS_OFFSET, entry.address);
  return entry;
}

BookEntryBytes book_entry_encode(const AddressEntry& entry) {
  BookEntryBytes bytes{};
  bytes[ENTRY_FLAGS_OFFSET] = entry.flags;
  put(bytes, ENTRY_SHORT_NAME_OFFSET, entry.short_name);
  put(bytes, ENTRY_NAME_OFFSET, entry.name);
  put(bytes, ENTRY_ADDRESS_OFFSET, entry.address);
  return bytes;
}

LegacyAddressEntry legacy_entry_decode(const LegacyEntryBytes& bytes) {
  LegacyAddressEntry entry;
  entry.flags = bytes[LEGACY_FLAGS_OFFSET];
  take(bytes, LEGACY_SHORT_NAME_OFFSET, entry.short_name);
  take(bytes, LEGACY_NAME_OFFSET, entry.name);
  take(bytes, LEGACY_ADDRESS_OFFSET, entry.address);
  return entry;
}

LegacyEntryBytes legacy_entry_encode(const LegacyAddressEntry& entry) {
  LegacyEntryBytes bytes{};
  bytes[LEGACY_FLAGS_OFFSET] = entry.flags;
  put(bytes, LEGACY_SHORT_NAME_OFFSET, entry.short_name);
  put(bytes, LEGACY_NAME_OFFSET, entry.name);
  put(bytes, LEGACY_ADDRESS_OFFSET, entry.address);
  return bytes;
}

BookReadResult book_read_records(std::FILE* file, AddressBookHeader* header, BookEntrySink sink, void* context) {
  BookHeaderBytes header_bytes{};
  const std::size_t got = std::fread(header_bytes.data(), 1, header_bytes.size(), file);
  *header = book_header_decode(header_bytes);  // what was not read is still zero
  // A short header is not an error in itself: an empty file gives a zero header, no entries and
  // BOOK_READ_DONE.
  if (got < header_bytes.size()) return std::ferror(file) ? BOOK_READ_ERROR : BOOK_READ_DONE;

  BookEntryBytes entry_bytes;
  // With an item size of 1, fread returns a byte count, so a partial record shows. In a 300-byte
  // file, 128 + 123 leaves 49 bytes, which end the loop.
  while (std::fread(entry_bytes.data(), 1, entry_bytes.size(), file) == entry_bytes.size()) {
    AddressEntry entry = book_entry_decode(entry_bytes);
    entry.flags = 0;  // marks live in memory only
    if (!sink(entry, context)) return BOOK_READ_STOPPED;
  }
  // End of file and a failed read both end the loop; only ferror tells them apart. Entries already
  // given to the sink stay there.
  return std::ferror(file) ? BOOK_READ_ERROR : BOOK_READ_DONE;
}

BookReadResult book_read_records(std::FILE* file, AddressBookHeader* header, std::vector<AddressEntry>* entries) {
  return book_read_records(file, header, append_entry, entries);
}

bool book_write_records(std::FILE* file, AddressBookHeader* header, BookEntrySource source, void* context) {
  // Changes the caller's header, even when the write then fails.
  header->written_by_editor = 1;
  const BookHeaderBytes header_bytes = book_header_encode(*header);
  if (std::fwrite(header_bytes.data(), 1, header_bytes.size(), file) != header_bytes.size()) return false;
  while (const AddressEntry* entry = source(context)) {
    AddressEntry written = *entry;
    // ORed into the copy, so other bits survive: 0x04 is written as 0x05.
    written.flags |= ENTRY_FLAG_MARKED;
    const BookEntryBytes bytes = book_entry_encode(written);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
  }
  return true;
}

bool book_write_records(std::FILE* file, AddressBookHeader* header, const std::vector<AddressEntry>& entries) {
  VectorCursor cursor{&entries, 0};
  return book_write_records(file, header, next_entry, &cursor);
}
