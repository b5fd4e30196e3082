// mutt's alias lines: "alias KEY NAME <ADDRESS>", KEY made from the index
// (the name where there is none), unique in the file; NAME quoted where it
// holds a character RFC 5322 gives a meaning, so that "Doe, John" stays one
// recipient. An entry without an address gets no alias.
#include <cctype>
#include <cstring>

#include "addrbook/records/book_formats.h"
#include "addrbook/records/book_text_map.h"
#include "platform/names/locale_text.h"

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

bool key_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '+' || c == '-';
}

// A key of the index (the name where there is none) in the characters an
// alias key may hold: a national letter spelled in Latin, anything else
// (spaces, commas, quotes) as '_', one for a run of them.
std::string alias_key_base(const BookExportRow& row, unsigned long number) {
  const std::string& source = !row.index.empty() ? row.index : row.name;
  std::string key;
  const auto put_other = [&] {
    if (!key.empty() && key.back() != '_') key += '_';
  };
  for (std::size_t at = 0; at < source.size();) {
    const long c = utf8_decode_next(source, &at);
    if (c >= 0 && c < 0x80 && key_character(static_cast<char>(c))) {
      key += static_cast<char>(c);
      continue;
    }
    const std::string spelled = c >= 0x80 ? ascii_spelling(static_cast<uint32_t>(c)) : std::string();
    bool any = false;
    for (char s : spelled) {
      if (key_character(s) && s != '_') {
        key += s;
        any = true;
      }
    }
    if (!any) put_other();
  }
  while (!key.empty() && key.back() == '_') key.pop_back();
  while (!key.empty() && key.front() == '_') key.erase(0, 1);
  if (key.empty()) return "entry" + std::to_string(number);
  // mutt reads a word after "alias" that begins with '-' as an option.
  if (key.front() == '-') key.insert(0, "_");
  return key;
}

std::string folded(std::string key) {
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Unique within the file as mutt compares keys (case ignored): the later
// ones get "_2", "_3", ..., a number that no key given so far has.
std::string alias_key(const BookExportRow& row, BookExportContext* context) {
  const std::string base = alias_key_base(row, context->count + 1);
  uint64_t n = context->seen.count(occurrence_hash(folded(base)));
  std::string key = base;
  while (n > 1) {
    key = base + "_" + std::to_string(n);
    if (context->seen.count(occurrence_hash(folded(key))) == 1) break;
    ++n;
  }
  return key;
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

void book_mutt_write_begin(std::string*, BookExportContext* context) {
  context->seen.reserve(context->expected_entries);
}

void book_mutt_write_entry(std::string* out, const BookExportRow& row, BookExportContext* context) {
  // An alias without an address would send to "<>".
  if (row.address.empty()) {
    context->notice = "no address: no alias written";
    return;
  }
  *out += "alias ";
  put_escaped(out, alias_key(row, context));
  *out += ' ';
  if (!row.name.empty()) {
    put_escaped(out, phrase(row.name));
    *out += ' ';
  }
  *out += '<';
  put_escaped(out, row.address);
  *out += ">\n";
}
