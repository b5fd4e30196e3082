// Comma-separated values (RFC 4180): a header row, then one row an entry,
// with the columns index, name and address.
#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "addrbook/records/book_formats.h"

namespace {

// Quoted when a reader would otherwise split it or trim it.
void put_field(std::string* out, const std::string& value) {
  bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
  for (const char c : value) quote |= (c == ',') | (c == '"') | (c == '\r') | (c == '\n');
  if (!quote) {
    *out += value;
    return;
  }
  *out += '"';
  std::size_t at = 0;
  for (std::size_t quote; (quote = value.find('"', at)) != std::string::npos; at = quote + 1) {
    out->append(value, at, quote + 1 - at);
    *out += '"';
  }
  out->append(value, at, std::string::npos);
  *out += '"';
}

enum Column { COLUMN_INDEX, COLUMN_NAME, COLUMN_ADDRESS, COLUMN_OTHER };

// The header names other programs give these columns too.
Column column_of(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  static const char* const index_names[] = {"index", "nickname", "nick", "alias", "short name"};
  static const char* const name_names[] = {"name", "display name", "full name", "fn"};
  static const char* const address_names[] = {"address", "email", "e-mail", "e-mail address", "email address",
                                              "primary email", "mail", "e-mail 1 - value"};
  for (const char* n : index_names) if (name == n) return COLUMN_INDEX;
  for (const char* n : name_names) if (name == n) return COLUMN_NAME;
  for (const char* n : address_names) if (name == n) return COLUMN_ADDRESS;
  return COLUMN_OTHER;
}

// Reads one record, which may run over several lines inside quotes, into
// the first *count strings of `fields` (kept from record to record, so that
// their memory is reused); false at the end of the input (with
// error->message empty) or on a fault.
bool read_record(BookLineReader* in, std::vector<std::string>* fields, std::size_t* count, std::string* line,
                 long* first, BookParseError* error) {
  do {  // empty lines carry no record
    if (!book_line_next(in, line)) return false;
  } while (line->empty());
  *first = in->line;
  *count = 0;
  const auto next_field = [&]() -> std::string& {
    if (*count >= fields->size()) fields->emplace_back();
    std::string& field = (*fields)[(*count)++];
    field.clear();
    return field;
  };
  std::string* field = &next_field();
  bool quoted = false;      // inside a quoted field
  bool was_quoted = false;  // the field had its closing quote
  long opened = 0;
  for (;;) {
    const std::string& text = *line;
    std::size_t i = 0;
    while (i < text.size()) {
      if (quoted) {
        const std::size_t quote = text.find('"', i);
        if (quote == std::string::npos) {
          field->append(text, i, std::string::npos);
          i = text.size();
        } else if (quote + 1 < text.size() && text[quote + 1] == '"') {
          field->append(text, i, quote + 1 - i);
          i = quote + 2;
        } else {
          field->append(text, i, quote - i);
          quoted = false;
          was_quoted = true;
          i = quote + 1;
        }
        continue;
      }
      const char c = text[i];
      if (c == ',') {
        field = &next_field();
        was_quoted = false;
        ++i;
      } else if (was_quoted) {
        error->line = in->line;
        error->message = "expected a comma or the end of the line after a closing quote";
        return false;
      } else if (c == '"' && field->empty()) {
        quoted = true;
        opened = in->line;
        ++i;
      } else {
        // Up to the next comma; a quote inside an unquoted field is text.
        const std::size_t comma = std::min(text.find(',', i), text.size());
        field->append(text, i, comma - i);
        i = comma;
      }
    }
    if (!quoted) break;
    if (!book_line_next(in, line)) {
      error->line = opened;
      error->message = "the quoted field begun here has no closing quote";
      return false;
    }
    *field += '\n';
  }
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
  std::size_t count = 0;
  std::string line;
  long first = 0;
  if (!read_record(in, &fields, &count, &line, &first, error)) {
    if (error->message.empty()) {
      error->line = in->line + 1;
      error->message = "expected a header row naming the columns index, name and address";
    }
    return false;
  }
  std::array<int, 3> where = {-1, -1, -1};
  for (std::size_t i = 0; i < count; ++i) {
    const Column column = column_of(fields[i]);
    if (column != COLUMN_OTHER && where[column] < 0) where[column] = static_cast<int>(i);
  }
  if (where[COLUMN_INDEX] < 0 && where[COLUMN_NAME] < 0 && where[COLUMN_ADDRESS] < 0) {
    error->line = first;
    error->message = "expected a header row naming the columns index, name and address";
    return false;
  }
  BookImportRow row;
  while (read_record(in, &fields, &count, &line, &first, error)) {
    const auto take = [&](int column, std::string* value) {
      if (where[column] >= 0 && static_cast<std::size_t>(where[column]) < count) {
        value->swap(fields[where[column]]);  // both strings keep their memory for the next record
      } else {
        value->clear();
      }
    };
    row.line = first;
    take(COLUMN_INDEX, &row.index);
    take(COLUMN_NAME, &row.name);
    take(COLUMN_ADDRESS, &row.address);
    if (!sink(row, context)) return true;
  }
  return error->message.empty();
}
