// The formats other mail programs read, as booklift exports a book to them
// and imports it back: csv, vcard, vdir, ldif (both ways), mutt and abook (export
// only). The formats see UTF-8 texts only; the code page is the caller's
// (book_text_map.h).
//
// Each format writes one entry at a time into a text buffer and reads one
// record at a time from a line reader, so a book of any size streams.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "addrbook/records/occurrence_table.h"

#include "platform/names/locale_text.h"

// One entry as the formats write it, its fields in UTF-8.
struct BookExportRow {
  std::string index;
  std::string name;
  std::string address;
  std::string uid;  // the card's UID (card_uid.h), for the formats that want one
};

// What lasts from one entry of an export to the next.
struct BookExportContext {
  std::string long_name;             // the book's long name, UTF-8
  int vcard_version = 4;             // 4 (RFC 6350) or 3 (RFC 2426)
  unsigned long count = 0;           // entries written so far
  std::string base_dn;               // LDIF: the directory's form under this dn; empty: the mail clients' form
  std::size_t expected_entries = 0;  // the book's entries, as its length tells
  OccurrenceTable seen;              // the names a format made unique so far (LDIF dns, mutt keys)
  std::string notice;                // a format's word on the entry just written (told with its number)
};

// One record as a format read it, UTF-8 still.
struct BookImportRow {
  long line = 0;  // where it begins in the input
  std::string index;
  std::string name;
  std::string address;
  bool has_long_name = false;  // the record carries the book's long name
  std::string long_name;
  std::string notes;         // what the format itself left out, told with the line
  bool passed_over = false;  // no entry of a book (the notes say why): told, not stored
};

// Takes one record; false stops the reading.
using BookImportSink = bool (*)(const BookImportRow& row, void* context);

// Why an input did not parse.
struct BookParseError {
  long line = 0;
  std::string message;  // what was expected
};

// The lines of an input, read in blocks, as UTF-8; a line's end (LF, CR LF,
// CR CR LF or a lone CR) is taken off. A byte order mark says the input's
// character set (UTF-8, UTF-16 LE or BE); without one the input is UTF-8, or,
// where the format set `fallback_charset`, in that character set when its
// first sequence beyond ASCII is not UTF-8.
struct BookLineReader {
  std::FILE* file = nullptr;
  long line = 0;  // the number of the line returned last
  bool read_failed = false;
  const char* fallback_charset = nullptr;  // set by the format before the first line
  const char* decoded_from = nullptr;      // the character set read, null for UTF-8
  long decoded_line = 0;                   // where the fallback was chosen (0: a byte order mark)
  std::string block;                       // UTF-8 already
  std::size_t at = 0;
  bool at_end = false;
  bool refill = false;         // the block is used up: the next read takes its place
  bool begun = false;          // the first bytes were read
  bool charset_known = false;  // no longer a question of the fallback
  CharsetDecoder decoder;
  long physical = 0;         // lines taken from the file
  bool has_pending = false;  // a line read ahead by book_line_unfolded
  long pending_number = 0;
  std::string pending;
};
// The next line; false at the end of the input.
bool book_line_next(BookLineReader* reader, std::string* line);
// The next line with the lines that continue it (beginning with a space or a
// tab, which is taken off) joined on; *first is its first line's number.
bool book_line_unfolded(BookLineReader* reader, std::string* line, long* first);

struct BookFormat {
  const char* name;
  // The text before the first entry (a header row, a file header).
  void (*write_begin)(std::string* out, BookExportContext* context);
  void (*write_entry)(std::string* out, const BookExportRow& row, BookExportContext* context);
  // Null for a format that is only exported. True when the input parsed to
  // its end (or the sink stopped it); false with `error` filled in.
  bool (*read)(BookLineReader* in, BookImportSink sink, void* context, BookParseError* error);
  bool wants_uid = false;  // each row comes with its card's UID
  bool directory = false;  // one file an entry in a directory (a vdir), of the vCard form
};

// The format of that name, or null.
const BookFormat* book_format_find(std::string_view name);
// "csv, vcard, vdir, ldif (export and import); mutt, abook (export only)"
extern const char BOOK_FORMAT_LIST[];

// ---- The formats, one file each ----------------------------------------------
void book_csv_write_begin(std::string* out, BookExportContext* context);
void book_csv_write_entry(std::string* out, const BookExportRow& row, BookExportContext* context);
bool book_csv_read(BookLineReader* in, BookImportSink sink, void* context, BookParseError* error);

void book_vcard_write_begin(std::string* out, BookExportContext* context);
void book_vcard_write_entry(std::string* out, const BookExportRow& row, BookExportContext* context);
bool book_vcard_read(BookLineReader* in, BookImportSink sink, void* context, BookParseError* error);

void book_ldif_write_begin(std::string* out, BookExportContext* context);
void book_ldif_write_entry(std::string* out, const BookExportRow& row, BookExportContext* context);
bool book_ldif_read(BookLineReader* in, BookImportSink sink, void* context, BookParseError* error);

void book_mutt_write_begin(std::string* out, BookExportContext* context);
void book_mutt_write_entry(std::string* out, const BookExportRow& row, BookExportContext* context);

void book_abook_write_begin(std::string* out, BookExportContext* context);
void book_abook_write_entry(std::string* out, const BookExportRow& row, BookExportContext* context);
