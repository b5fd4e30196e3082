// Moving a book to and from the formats other mail programs read: booklift's
// --export, --import and --list, streaming one entry at a time. Failures are
// told on standard error, naming the file and the reason; the result is
// booklift's exit status.
#pragma once

#include <string>
#include <vector>

#include "addrbook/records/book_formats.h"
#include "addrbook/records/book_records.h"

enum BookTransferStatus {
  TRANSFER_DONE = 0,
  TRANSFER_INPUT_FAILED = 1,   // the input cannot be read or does not parse
  TRANSFER_OUTPUT_FAILED = 2,  // the output cannot be written or is refused
};

// The index as the book's order folds it (entry_index_folded), which the
// cards' UIDs are made of.
using BookIndexFold = std::string (*)(const AddressEntry& entry);

struct BookExportOptions {
  int vcard_version = 4;          // 4 (RFC 6350) or 3 (RFC 2426)
  const char* base_dn = nullptr;  // LDIF, UTF-8: the directory's form under this dn
  BookIndexFold fold = nullptr;   // needed by the formats that give UIDs
};

// Writes the entries of `book_name` in `format` to `output_name`, or to
// standard output when it is null or "-". A file is replaced safely. For a
// directory format (vdir) `output_name` is the directory: a card whose
// bytes are as the book gives them is left alone, a changed one replaced
// safely, a card named by a derived UID that the book no longer gives
// removed; other files stay.
BookTransferStatus book_export(const BookFormat* format, const char* book_name, const char* output_name,
                               const BookExportOptions& options);

// The hash under which an entry's index (folded, as `fold` gives it) and
// address are counted for its UID.
uint64_t book_entry_pair_hash(const std::string& folded_index, const AddressEntry& entry);
// Fills in row->uid (card_uid.h) from the folded index, row->address and
// which entry of that pair in book order this is.
void book_entry_uid(const std::string& folded_index, uint64_t occurrence, BookExportRow* row);

// Sorts a merged book as the editor sorts it after an add.
using BookMergeSort = bool (*)(std::vector<AddressEntry>* entries);

// An entry's index as the book's sort compares it (entry_index_folded).
using BookIndexFold = std::string (*)(const AddressEntry& entry);

struct BookImportOptions {
  bool force = false;               // an existing book may be replaced
  bool merge = false;               // the entries are added to an existing book
  BookMergeSort sort = nullptr;     // needed with merge
  BookIndexFold fold = nullptr;     // null compares indexes byte for byte
  const char* long_name = nullptr;  // UTF-8; null keeps the input's, the old book's or the default
};

// Writes a new book `book_name` from `input_name` ("-": standard input; for
// a directory format the directory, its ".vcf" files in name order),
// through a temporary file, so nothing is written unless all of the input
// parsed. Every entry stored has an index: one the input lacks is made from
// the name (else the address's local part), in capitals, at most 11
// characters, unique in the book under `fold`; such entries and all after
// them are held until the input's end, when every index given is known.
// Before that the entries stream to the file in constant memory. Passed
// over, each with a notice: an input record that is no entry (the format's
// notes say why), one with nothing in it, one whose address is longer than
// the field, and with merge one the book holds already (the same folded
// index and address, or, for a record without an index, the same address
// and name); with merge the book's own entries without an index get one
// too.
BookTransferStatus book_import(const BookFormat* format, const char* input_name, const char* book_name,
                               const BookImportOptions& options);

// The entries as an aligned table (index, name, address) on standard output
// in the locale's character set.
BookTransferStatus book_list(const char* book_name);

// The fields of an entry as UTF-8, into `row` (whose strings keep their
// memory from entry to entry).
void book_entry_row(const AddressEntry& entry, BookExportRow* row);

// Reads the whole book `book_name` into `entries` (header too); false with
// the reason told on standard error.
bool book_load_all(const char* book_name, AddressBookHeader* header, std::vector<AddressEntry>* entries);
