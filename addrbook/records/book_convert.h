// Converting an address book of the older layout into the current one: what
// booklift does, as functions the tests can reach too.
#pragma once

#include "addrbook/records/book_records.h"

// The outcome of a conversion; booklift exits with it.
enum BookConvertResult {
  CONVERT_DONE = 0,
  CONVERT_OLD_UNREADABLE = 1,  // the old file could not be opened or read
  CONVERT_NEW_UNWRITABLE = 2,  // the new file could not be created or written
};

// The long name every converted book starts with.
inline constexpr char CONVERT_LONG_NAME[] = "Personal address book";

// The header of a converted book: the long name, everything else zero.
AddressBookHeader book_convert_header();

// One old record as a new one: the flag byte as it was, each text up to its
// NUL or the end of its old field, zeros after it.
AddressEntry book_convert_entry(const LegacyAddressEntry& old);

// `records` old records, back to back at `old_records`, as new ones at
// `new_records` (room for records * BOOK_ENTRY_SIZE bytes): each as
// book_convert_entry converts it, byte for byte.
void book_convert_records(const uint8_t* old_records, std::size_t records, uint8_t* new_records);

// Converts the book `old_name` into `new_name` (DOS names). The new file is
// written beside its target and put in place only when all was written, so a
// failed conversion leaves an existing file of that name as it was, and old
// and new may name the same file. A trailing partial old record is ignored.
BookConvertResult book_convert_file(const char* old_name, const char* new_name);
