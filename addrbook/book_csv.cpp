// Comma-separated values (RFC 4180): a header row, then one row an entry,
// with the columns index, name and address.
#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "addrbook/book_formats.h"

namespace {

// Quoted when a reader would otherwise split it or trim it.
void put_field(std::string* out, const std::string& value) {
  // A value such as Lee "Al", Jr holds both a comma and quotes, so it goes out as "Lee ""Al"",
  // Jr". An empty value stays unquoted, and the test for it must come before front() and back().
  const bool quote = value.find_first_of(",\"\r\n") != std::string::npos ||
                     (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!quote) {
    *out += value;
    return;
  }
  *out += '"';
  for (char c : value) {
    if (c == '"') *out += '"';
    *out += c;
  }
  *out += '"';
}

// The first three values index the `where` array in book_csv_read, so they must stay 0 to 2.
// COLUMN_OTHER lies outside that array and has to be ruled out before indexing.
enum Column { COLUMN_INDEX, COLUMN_NAME, COLUMN_ADDRESS, COLUMN_OTHER };

// The header names other programs give these columns too.
Column column_of(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // above 127 can be as plain char.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  static const char* const index_names[] = {"index", "nickname", "nick", "alias", "short name"};
  static const char* const name_names[] = {"name", "display name", "full name", "fn"};
  static const char* const address_names[] = {"address", "email", "e-mail", "e-mail address", "email address",
                                              "primary email", "mail"};
  for (const char* n : index_names) if (name == n) return COLUMN_INDEX;
  for (const char* n : name_names) if (name == n) return COLUMN_NAME;
  for (const char* n : address_names) if (name == n) return COLUMN_ADDRESS;
  return COLUMN_OTHER;
}

// Reads one record, which may run over several lines inside quotes; false
// at the end of the input (with error->message empty) or on a fault.
bool read_record(BookLineReader* in, std::vector<std::string>* fields, long* first, BookParseError* error) {
  fields->clear();
  std::string line;
  // Only empty lines before a record are skipped; one inside a quoted field is read further down
  // and kept as part of the value.
  do {  // empty lines carry no record
    if (!book_line_next(in, &line)) return false;
  } while (line.empty());
  *first = in->line;
  std::string field;
  bool quoted = false;     // inside a quoted field
  bool was_quoted = false; // the field had its closing quote
  long opened = 0;
  for (;;) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted) {
        if (c != '"') {
          field += c;
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          // A doubled quote stands for one quote character, and the extra ++i steps over its
          // second half so that it does not close the field.
          field += '"';
          ++i;
        } else {
          quoted = false;
          was_quoted = true;
        }
      } else if (c == ',') {
        fields->push_back(std::move(field));
        // A moved-from string has no guaranteed content; the opening-quote test below relies on
        // the field being empty here.
        field.clear();
        was_quoted = false;
      } else if (was_quoted) {
        error->line = in->line;
        error->message = "expected a comma or the end of the line after a closing quote";
        return false;
      } else if (c == '"' && field.empty()) {
        quoted = true;
        opened = in->line;
      } else {
        // A quote after other text lands here and is kept literally: ab"c stays ab"c.
        field += c;
      }
    }
    if (!quoted) break;
    if (!book_line_next(in, &line)) {
      error->line = opened;
      error->message = "the quoted field begun here has no closing quote";
      return false;
    }
    // The line break inside the quotes is put back as a single newline, then the scan restarts on
    // the new line with `quoted` still set.
    field += '\n';
  }
  // The last field has no comma after it, so "a," yields two fields, the second empty.
  fields->push_back(std::move(field));
  return true;
}

}  // namespace

void book_csv_write_begin(std::string* out, BookExportContext*) { *out += "index,name,address\r\n"; }

void book_csv_write_entry(std::string* out, const BookExportRow& row, BookExportContext*) {
  put_field(out, row.index);
  *out += ',';
  put_field(out, row.name);
  *out += ',';
  put_field(out, row.address);
  *out += "\r\n";
}

bool book_csv_read(BookLineReader* in, BookImportSink sink, void* context, BookParseError* error) {
  std::vector<std::string> fields;
  long first = 0;
  if (!read_record(in, &fields, &first, error)) {
    if (error->message.empty()) {
      error->line = in->line + 1;
      error->message = "expected a header row naming the columns index, name and address";
    }
    return false;
  }
  std::array<int, 3> where = {-1, -1, -1};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Column column = column_of(fields[i]);
    // The first matching column wins: "Name,E-mail,Full Name" gives where = {-1, 1, 0}, and the
    // third column is ignored.
    if (column != COLUMN_OTHER && where[column] < 0) where[column] = static_cast<int>(i);
  }
  if (where[COLUMN_INDEX] < 0 && where[COLUMN_NAME] < 0 && where[COLUMN_ADDRESS] < 0) {
    error->line = first;
    error->message = "expected a header row naming the columns index, name and address";
    return false;
  }
  BookImportRow row;
  while (read_record(in, &fields, &first, error)) {
    // A column missing from the header, or a row too short to reach it, gives an empty string.
    const auto take = [&](int column) { return where[column] >= 0 && static_cast<std::size_t>(where[column]) < fields.size() ? fields[where[column]] : std::string(); };
    row.line = first;
    row.index = take(COLUMN_INDEX);
    row.name = take(COLUMN_NAME);
    row.address = take(COLUMN_ADDRESS);
    // A sink that returns false ends the import early, which does not count as a parse error.
    if (!sink(row, context)) return true;
  }
  // read_record returns false for both the end of input and a fault; only the message tells them
  // apart, so it must be empty on entry.
  return error->message.empty();
}
