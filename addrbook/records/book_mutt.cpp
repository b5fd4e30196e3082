// mutt's alias lines: "alias KEY NAME <ADDRESS>", KEY the index (a name made
// from the name where the index is empty or has spaces).
#include <cctype>
#include <cstring>

#include "addrbook/records/book_formats.h"

namespace {

// mutt reads an alias file as configuration commands: outside single quotes
// a backquote runs a command, "$" takes a variable, "#" begins a comment and
// ";" a new command. Each of them, the quotes and the backslash are given
// with a backslash, so that a value is only ever text.
void put_escaped(std::string* out, const std::string& text) {
  for (char c : text) {
    if (std::strchr("\\`$#;'\"", c)) *out += '\\';
    *out += c;
  }
}

std::string alias_key(const BookExportRow& row, unsigned long number) {
  const auto has_space = [](const std::string& text) {
    for (unsigned char c : text) if (std::isspace(c)) return true;
    return false;
  };
  if (!row.index.empty() && !has_space(row.index)) return row.index;
  std::string key;
  for (unsigned char c : row.name) {
    if (std::isspace(c)) {
      if (!key.empty() && key.back() != '_') key += '_';
    } else {
      key += static_cast<char>(c);
    }
  }
  while (!key.empty() && key.back() == '_') key.pop_back();
  return key.empty() ? "entry" + std::to_string(number) : key;
}

// The name as an RFC 5322 phrase: quoted when it holds a special character.
std::string phrase(const std::string& name) {
  if (name.find_first_of("()<>[]:;@\\,.\"") == std::string::npos) return name;
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

void book_mutt_write_begin(std::string*, BookExportContext*) {}

void book_mutt_write_entry(std::string* out, const BookExportRow& row, BookExportContext* context) {
  *out += "alias ";
  put_escaped(out, alias_key(row, context->count + 1));
  *out += ' ';
  if (!row.name.empty()) {
    put_escaped(out, phrase(row.name));
    *out += ' ';
  }
  *out += '<';
  put_escaped(out, row.address);
  *out += ">\n";
}
