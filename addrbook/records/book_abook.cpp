// abook's own address book file: a [format] section, then one numbered
// section an entry with name, email and nick.
#include "addrbook/records/book_formats.h"

namespace {

// abook reads "key=value" lines; a value is the rest of its line.
void put_item(std::string* out, const char* key, const std::string& value) {
  if (value.empty()) return;
  *out += key;
  *out += '=';
  *out += value;
  *out += '\n';
}

}  // namespace

void book_abook_write_begin(std::string* out, BookExportContext*) {
  *out += "# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n\n\n";
}

void book_abook_write_entry(std::string* out, const BookExportRow& row, BookExportContext* context) {
  *out += '[';
  *out += std::to_string(context->count);
  *out += "]\n";
  put_item(out, "name", row.name);
  // abook's email is a list separated by commas: an address holding one
  // becomes two there.
  put_item(out, "email", row.address);
  put_item(out, "nick", row.index);
  *out += '\n';
}
