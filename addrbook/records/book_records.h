// The address book records, in the current layout (a 128-byte header, then
// 123-byte entries) and the older one (bare 96-byte entries).
//
// The records hold no integers, only bytes, so they are kept in memory as
// plain byte arrays and cross the file boundary through encode/decode, which
// place every field at its fixed offset. Field texts are NUL-terminated when
// shorter than their field; a reader stops at the NUL or at the field's end.
//
// Reading and writing whole books (shared by booklift and sysbook):
//   book_read_records   header + every whole entry, each with flags 0;
//                       a trailing partial record is dropped.
//   book_write_records  header with written_by_editor = 1, then the entries,
//                       each with flag bit 0 set; stops at the first write
//                       that fails and says so.
// Both take an open FILE*; opening (host_fopen, HostReplace::stream) and
// deciding what a failure means are the caller's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

constexpr std::size_t BOOK_HEADER_SIZE = 128;
constexpr std::size_t BOOK_ENTRY_SIZE = 123;
constexpr std::size_t LEGACY_ENTRY_SIZE = 96;

// AddressBookHeader, offsets in the file.
constexpr std::size_t HEADER_LONG_NAME_OFFSET = 0;
constexpr std::size_t HEADER_LONG_NAME_WIDTH = 50;
constexpr std::size_t HEADER_RESERVED_50_OFFSET = 50;
constexpr std::size_t HEADER_WRITTEN_BY_EDITOR_OFFSET = 51;
constexpr std::size_t HEADER_RESERVED_52_OFFSET = 52;
constexpr std::size_t HEADER_RESERVED_52_WIDTH = 76;

// AddressEntry, offsets in the file.
constexpr std::size_t ENTRY_FLAGS_OFFSET = 0;
constexpr std::size_t ENTRY_SHORT_NAME_OFFSET = 1;
constexpr std::size_t ENTRY_SHORT_NAME_WIDTH = 12;
constexpr std::size_t ENTRY_NAME_OFFSET = 13;
constexpr std::size_t ENTRY_NAME_WIDTH = 50;
constexpr std::size_t ENTRY_ADDRESS_OFFSET = 63;
constexpr std::size_t ENTRY_ADDRESS_WIDTH = 60;

// LegacyAddressEntry, offsets in the file.
constexpr std::size_t LEGACY_FLAGS_OFFSET = 0;
constexpr std::size_t LEGACY_SHORT_NAME_OFFSET = 1;
constexpr std::size_t LEGACY_SHORT_NAME_WIDTH = 10;
constexpr std::size_t LEGACY_NAME_OFFSET = 11;
constexpr std::size_t LEGACY_NAME_WIDTH = 30;
constexpr std::size_t LEGACY_ADDRESS_OFFSET = 41;
constexpr std::size_t LEGACY_ADDRESS_WIDTH = 55;

// Bit 0 of AddressEntry::flags: the entry is marked (in the editor's memory);
// every record the editor writes has it set.
constexpr uint8_t ENTRY_FLAG_MARKED = 0x01;

struct AddressBookHeader {
  std::array<uint8_t, HEADER_LONG_NAME_WIDTH> long_name{};
  uint8_t reserved_50 = 0;
  uint8_t written_by_editor = 0;
  std::array<uint8_t, HEADER_RESERVED_52_WIDTH> reserved_52{};
};

// Byte fields only, so the record is exactly BOOK_ENTRY_SIZE bytes in memory
// too and can be held as a list element of that size.
struct AddressEntry {
  uint8_t flags = 0;
  std::array<uint8_t, ENTRY_SHORT_NAME_WIDTH> short_name{};
  std::array<uint8_t, ENTRY_NAME_WIDTH> name{};
  std::array<uint8_t, ENTRY_ADDRESS_WIDTH> address{};
};
static_assert(sizeof(AddressEntry) == BOOK_ENTRY_SIZE);

struct LegacyAddressEntry {
  uint8_t flags = 0;
  std::array<uint8_t, LEGACY_SHORT_NAME_WIDTH> short_name{};
  std::array<uint8_t, LEGACY_NAME_WIDTH> name{};
  std::array<uint8_t, LEGACY_ADDRESS_WIDTH> address{};
};

// A field's text where it lies: its bytes up to the first NUL, or all of
// them when the text fills the field.
template <std::size_t N>
std::string_view field_view(const std::array<uint8_t, N>& field) {
  const std::string_view whole(reinterpret_cast<const char*>(field.data()), N);
  return whole.substr(0, whole.find('\0'));
}

using BookHeaderBytes = std::array<uint8_t, BOOK_HEADER_SIZE>;
using BookEntryBytes = std::array<uint8_t, BOOK_ENTRY_SIZE>;
using LegacyEntryBytes = std::array<uint8_t, LEGACY_ENTRY_SIZE>;

AddressBookHeader book_header_decode(const BookHeaderBytes& bytes);
BookHeaderBytes book_header_encode(const AddressBookHeader& header);
AddressEntry book_entry_decode(const BookEntryBytes& bytes);
BookEntryBytes book_entry_encode(const AddressEntry& entry);
LegacyAddressEntry legacy_entry_decode(const LegacyEntryBytes& bytes);
LegacyEntryBytes legacy_entry_encode(const LegacyAddressEntry& entry);

// ---- Reading a book ------------------------------------------------------
// Takes one entry read from the file; false stops the reading (for example
// when the entry cannot be held).
using BookEntrySink = bool (*)(const AddressEntry& entry, void* context);

enum BookReadResult {
  BOOK_READ_DONE,     // the whole file was read
  BOOK_READ_STOPPED,  // the sink refused an entry; entries after it not read
  BOOK_READ_ERROR,    // the file could not be read to its end
};

// Reads from the current position of `file`: the header into `header`
// (cleared first, so its bytes not in the file stay zero), then each whole entry record in file
// order, with flags set to 0, handed to `sink`. A trailing partial record is
// ignored. The file is left open.
BookReadResult book_read_records(std::FILE* file, AddressBookHeader* header, BookEntrySink sink, void* context);
// The same into a vector (appended to).
BookReadResult book_read_records(std::FILE* file, AddressBookHeader* header, std::vector<AddressEntry>* entries);

// ---- Writing a book ------------------------------------------------------
// Gives the next entry to write, or null after the last.
using BookEntrySource = const AddressEntry* (*)(void* context);

// Sets header->written_by_editor to 1 and writes the header, then every entry
// the source gives, each with ENTRY_FLAG_MARKED ORed into its flags (the
// entries themselves are not changed). Stops at the first write that does
// not store the whole record, the header's included, and returns false; true when everything was
// handed to the file. Flushing and closing are the caller's, and their
// failures count as much as a short write.
bool book_write_records(std::FILE* file, AddressBookHeader* header, BookEntrySource source, void* context);
bool book_write_records(std::FILE* file, AddressBookHeader* header, const std::vector<AddressEntry>& entries);
