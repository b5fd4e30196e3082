// Comma-separated values (RFC 4180): a header row, then one row an entry,
// with the columns index, name and address.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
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
  for (std::size_t mark; (mark = value.find('"', at)) != std::string::npos; at = mark + 1) {
    out->append(value, at, mark + 1 - at);
    *out += '"';
  }
  out->append(value, at, std::string::npos);
  *out += '"';
}

// What a column holds, by its header name: ours (index, name, address) and
// those of the mainstream exporters (Outlook, Google Contacts, Thunderbird).
enum Column {
  COLUMN_INDEX,
  COLUMN_NAME,   // the name as a whole: Display Name, Full Name, Name
  COLUMN_GIVEN,  // the parts, joined when there is no whole name
  COLUMN_MIDDLE,
  COLUMN_FAMILY,
  COLUMN_MAIL_DISPLAY,  // Outlook's "E-mail Display Name", "Name (address)"
  COLUMN_ADDRESS,       // every mail column; the first value is kept
  COLUMN_ADDRESSES,     // Google's, which may hold several: " ::: " between them
  COLUMN_OTHER,
};

bool ends_with(const std::string& text, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

Column column_of(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  struct Known {
    const char* name;
    Column column;
  };
  static const Known known[] = {
      {"index", COLUMN_INDEX},
      {"nickname", COLUMN_INDEX},
      {"nick", COLUMN_INDEX},
      {"alias", COLUMN_INDEX},
      {"short name", COLUMN_INDEX},
      {"name", COLUMN_NAME},
      {"display name", COLUMN_NAME},
      {"full name", COLUMN_NAME},
      {"fn", COLUMN_NAME},
      {"first name", COLUMN_GIVEN},
      {"given name", COLUMN_GIVEN},
      {"middle name", COLUMN_MIDDLE},
      {"additional name", COLUMN_MIDDLE},
      {"last name", COLUMN_FAMILY},
      {"family name", COLUMN_FAMILY},
      {"surname", COLUMN_FAMILY},
      {"e-mail display name", COLUMN_MAIL_DISPLAY},
      {"address", COLUMN_ADDRESS},
      {"email", COLUMN_ADDRESS},
      {"e-mail", COLUMN_ADDRESS},
      {"e-mail address", COLUMN_ADDRESS},
      {"email address", COLUMN_ADDRESS},
      {"primary email", COLUMN_ADDRESS},
      {"secondary email", COLUMN_ADDRESS},
      {"mail", COLUMN_ADDRESS},
  };
  for (const Known& k : known) {
    if (name == k.name) return k.column;
  }
  // Outlook numbers its further mail columns "E-mail 2 Address", Google all
  // of them "E-mail 1 - Value"; their "- Type" and "- Label" columns are not
  // addresses.
  if (name.compare(0, 7, "e-mail ") == 0 && ends_with(name, " address")) return COLUMN_ADDRESS;
  if (name.compare(0, 7, "e-mail ") == 0 && ends_with(name, " - value")) return COLUMN_ADDRESSES;
  return COLUMN_OTHER;
}

// The separator of a file: the one of comma, semicolon and tab that the
// header row has most of outside quotes (a comma where none is).
char separator_of(const std::string& header) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (const char c : header) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

// Reads one record, which may run over several lines inside quotes, into
// the first *count strings of `fields` (kept from record to record, so that
// their memory is reused); false at the end of the input (with
// error->message empty) or on a fault. With `have_line` the record begins
// with *line, already read.
bool read_record(BookLineReader* in, char separator, std::vector<std::string>* fields, std::size_t* count,
                 std::string* line, long* first, bool have_line, BookParseError* error) {
  if (!have_line) {
    do {  // empty lines carry no record
      if (!book_line_next(in, line)) return false;
    } while (line->empty());
  }
  *first = in->line;
  *count = 0;
  const auto next_field = [&]() __attribute__((always_inline))->std::string& {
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
      if (c == separator) {
        field = &next_field();
        was_quoted = false;
        ++i;
      } else if (was_quoted) {
        error->line = in->line;
        error->message = separator == ','   ? "expected a comma or the end of the line after a closing quote"
                         : separator == ';' ? "expected a semicolon or the end of the line after a closing quote"
                                            : "expected a tab or the end of the line after a closing quote";
        return false;
      } else if (c == '"' && field->empty()) {
        quoted = true;
        opened = in->line;
        ++i;
      } else {
        // Up to the next separator; a quote inside an unquoted field is text.
        const std::size_t end = std::min(text.find(separator, i), text.size());
        field->append(text, i, end - i);
        i = end;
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

std::string trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return std::string(text.substr(begin, text.find_last_not_of(' ') + 1 - begin));
}

// The mail values of one cell: Google puts several into one, " ::: "
// between them; any other cell is one value as it stands.
void mail_values(const std::string& cell, std::vector<std::string>* values) {
  if (cell.find(" ::: ") == std::string::npos) {
    if (!cell.empty()) values->push_back(cell);
    return;
  }
  std::size_t at = 0;
  for (;;) {
    const std::size_t next = cell.find(":::", at);
    std::string value = trimmed(
        std::string_view(cell).substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (!value.empty()) values->push_back(std::move(value));
    if (next == std::string::npos) break;
    at = next + 3;
  }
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
  static const char* const NO_HEADER = "expected a header row naming the columns index, name and address";
  // Outlook and Excel write the code page of Windows where they do not write
  // UTF-16 or UTF-8 with its byte order mark.
  in->fallback_charset = "WINDOWS-1252";
  std::vector<std::string> fields;
  std::size_t count = 0;
  std::string line;
  long first = 0;
  do {
    if (!book_line_next(in, &line)) {
      error->line = in->line + 1;
      error->message = NO_HEADER;
      return false;
    }
  } while (line.empty());
  const char separator = separator_of(line);
  if (!read_record(in, separator, &fields, &count, &line, &first, true, error)) return false;
  std::vector<Column> columns(count);
  bool known = false;
  for (std::size_t i = 0; i < count; ++i) {
    columns[i] = column_of(fields[i]);
    known |= columns[i] != COLUMN_OTHER;
  }
  if (!known) {
    error->line = first;
    error->message = NO_HEADER;
    return false;
  }
  // The columns of each kind, in the file's order.
  std::array<std::vector<std::size_t>, COLUMN_OTHER> where;
  std::vector<bool> several(count, false);  // a mail column that may hold several values
  for (std::size_t i = 0; i < count; ++i) {
    several[i] = columns[i] == COLUMN_ADDRESSES;
    if (several[i]) columns[i] = COLUMN_ADDRESS;
    if (columns[i] != COLUMN_OTHER) where[columns[i]].push_back(i);
  }
  const std::string none;
  const auto cell = [&](std::size_t i) -> const std::string& { return i < count ? fields[i] : none; };
  const auto first_of = [&](Column column) -> const std::string& {
    for (const std::size_t i : where[column]) {
      if (!cell(i).empty()) return cell(i);
    }
    return none;
  };
  bool told_charset = false;
  BookImportRow row;
  std::vector<std::string> addresses;
  while (read_record(in, separator, &fields, &count, &line, &first, false, error)) {
    row.line = first;
    row.notes.clear();
    if (in->decoded_from && in->decoded_line > 0 && !told_charset) {
      told_charset = true;
      row.notes = "line " + std::to_string(in->decoded_line) + " is not UTF-8: the file is read as " +
                  in->decoded_from + "; ";
    }
    // The cells are swapped out, not copied: both strings keep their memory
    // for the next record.
    const auto take = [&](std::size_t i, std::string* value) {
      if (i < count) value->swap(fields[i]);
    };
    row.index.clear();
    if (!where[COLUMN_INDEX].empty()) take(where[COLUMN_INDEX].front(), &row.index);
    row.name.clear();
    for (const std::size_t i : where[COLUMN_NAME]) {
      if (!cell(i).empty()) {
        take(i, &row.name);
        break;
      }
    }
    if (row.name.empty()) {
      for (const Column part : {COLUMN_GIVEN, COLUMN_MIDDLE, COLUMN_FAMILY}) {
        const std::string text = trimmed(first_of(part));
        if (text.empty()) continue;
        if (!row.name.empty()) row.name += ' ';
        row.name += text;
      }
    }
    if (row.name.empty()) {
      // "Anna Berg (anna@example.org)": the name without its address.
      row.name = first_of(COLUMN_MAIL_DISPLAY);
      const std::size_t open = row.name.rfind(" (");
      if (open != std::string::npos && row.name.back() == ')' && row.name.find('@', open) != std::string::npos) {
        row.name.erase(open);
      }
    }
    // The first address of the mail columns; the others are told.
    row.address.clear();
    bool kept = false;
    for (const std::size_t i : where[COLUMN_ADDRESS]) {
      if (cell(i).empty()) continue;
      if (!several[i] || cell(i).find(" ::: ") == std::string::npos) {
        if (!kept) {
          take(i, &row.address);
          kept = true;
        } else {
          row.notes += "address \"" + cell(i) + "\" not kept; ";
        }
        continue;
      }
      addresses.clear();
      mail_values(cell(i), &addresses);
      for (std::string& value : addresses) {
        if (!kept) {
          row.address.swap(value);
          kept = true;
        } else {
          row.notes += "address \"" + value + "\" not kept; ";
        }
      }
    }
    if (!sink(row, context)) return true;
  }
  return error->message.empty();
}
