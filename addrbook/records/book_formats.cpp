// The table of formats booklift knows by name.
#include "addrbook/records/book_formats.h"

namespace {

// Ties each format name to its functions; flags left off a row are false, and a null reader means
// export only. Besides its name, vdir differs from vcard only by the directory flag.
constexpr BookFormat FORMATS[] = {
    {"csv", book_csv_write_begin, book_csv_write_entry, book_csv_read},
    {"vcard", book_vcard_write_begin, book_vcard_write_entry, book_vcard_read, true},
    {"vdir", book_vcard_write_begin, book_vcard_write_entry, book_vcard_read, true, true},
    {"ldif", book_ldif_write_begin, book_ldif_write_entry, book_ldif_read},
    {"mutt", book_mutt_write_begin, book_mutt_write_entry, nullptr},
    {"abook", book_abook_write_begin, book_abook_write_entry, nullptr},
};

}  // namespace

// Not derived from FORMATS, so a change to the table's rows must be repeated here.
const char BOOK_FORMAT_LIST[] = "csv, vcard, vdir, ldif (export and import); mutt, abook (export only)";

const BookFormat* book_format_find(std::string_view name) {
  for (const BookFormat& format : FORMATS) {
    // The match is exact and case-sensitive: "CSV" finds nothing. The pointer leads into the
    // static table, so it stays valid.
    if (name == format.name) return &format;
  }
  return nullptr;
}
