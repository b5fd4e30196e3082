// vCard 4.0 (RFC 6350), or 3.0 (RFC 2426) for older readers: one card an
// entry, FN the name, NICKNAME the index, EMAIL the address, UID the card's
// derived UID (card_uid.h), and the book's long name as the card's
// CATEGORIES.
//
// FN may not be empty: for an entry without a name the index stands in,
// else the address, else the UID. Reading takes an FN equal to the card's
// NICKNAME, EMAIL or UID with no N (or an N of empty parts only) as no name,
// and an entry whose name equals its index or address carries its N, so a
// round trip keeps every entry as it was.
#include <algorithm>
#include <cctype>
#include <vector>

#include "addrbook/records/book_formats.h"

namespace {

constexpr std::size_t FOLD_OCTETS = 75;

void escape_text(std::string* out, const std::string& value) {
  for (char c : value) {
    if (c == '\\' || c == ',' || c == ';') {
      *out += '\\';
      *out += c;
    } else if (c == '\n') {
      *out += "\\n";
    } else {
      *out += c;
    }
  }
}

// One content line, folded so that no line has more than 75 octets and no
// UTF-8 sequence is split.
void put_line(std::string* out, const std::string& line) {
  std::size_t at = 0;
  std::size_t room = FOLD_OCTETS;
  while (line.size() - at > room) {
    std::size_t cut = at + room;
    while (cut > at && (static_cast<uint8_t>(line[cut]) & 0xC0) == 0x80) --cut;
    out->append(line, at, cut - at);
    *out += "\r\n ";
    at = cut;
    room = FOLD_OCTETS - 1;
  }
  out->append(line, at, std::string::npos);
  *out += "\r\n";
}

void put_property(std::string* out, const char* name, const std::string& value) {
  std::string line = name;
  line += ':';
  escape_text(&line, value);
  put_line(out, line);
}

// N for 3.0: the last word of the name as the family name, the rest given.
std::string structured_name(const std::string& name) {
  std::string trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  // A name of spaces only is its family name, so that its N is not an
  // empty one.
  const std::size_t space = trimmed.empty() ? std::string::npos : trimmed.rfind(' ');
  if (trimmed.empty()) trimmed = name;
  std::string family = space == std::string::npos ? trimmed : trimmed.substr(space + 1);
  std::string given = space == std::string::npos ? std::string() : trimmed.substr(0, space);
  std::string value;
  escape_text(&value, family);
  value += ';';
  escape_text(&value, given);
  value += ";;;";
  return value;
}

// An N whose parts are all empty ("N:;;;;", which 3.0 needs for a card
// without a name) says no more than no N.
bool empty_structured_name(const std::string& value) { return value.find_first_not_of(";,") == std::string::npos; }

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// The value of a text property with its escapes undone; a list value stops
// at its first unescaped comma when `first_only`.
std::string unescape(const std::string& value, bool first_only) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      text += (next == 'n' || next == 'N') ? '\n' : next;
    } else if (c == ',' && first_only) {
      break;
    } else {
      text += c;
    }
  }
  return text;
}

// Splits "group.NAME;params:value" into the upper-case name and the value; a
// colon inside a quoted parameter value does not end the name part.
bool split_property(const std::string& line, std::string* name, std::string* params, std::string* value) {
  bool quoted = false;
  std::size_t colon = std::string::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string::npos) return false;
  const std::string head = line.substr(0, colon);
  *value = line.substr(colon + 1);
  const std::size_t semicolon = head.find(';');
  std::string full = head.substr(0, semicolon);
  *params = semicolon == std::string::npos ? std::string() : upper(head.substr(semicolon + 1));
  const std::size_t dot = full.rfind('.');
  if (dot != std::string::npos) full.erase(0, dot + 1);
  *name = upper(full);
  return !name->empty();
}

// vCard 2.1's quoted-printable values ("=C3=BC"), as old phones write them.
std::string quoted_printable(const std::string& value) {
  std::string bytes;
  const auto hex = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : -1;
  };
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '=' && i + 2 < value.size() && hex(value[i + 1]) >= 0 && hex(value[i + 2]) >= 0) {
      bytes += static_cast<char>(hex(value[i + 1]) * 16 + hex(value[i + 2]));
      i += 2;
    } else {
      bytes += value[i];
    }
  }
  return bytes;
}

// The parameters of a property ("TYPE=INTERNET,PREF;CHARSET=ISO-8859-1",
// upper case already), one by one: a 2.1 parameter without "=" is a type.
struct Parameters {
  int pref = 101;       // 1 to 100 as 4.0 ranks; TYPE=PREF counts as 1; none is last
  std::string charset;  // empty: UTF-8
  bool quoted_printable = false;
};

Parameters parameters_of(const std::string& params) {
  Parameters result;
  std::size_t at = 0;
  while (at <= params.size()) {
    bool quoted = false;
    std::size_t end = at;
    while (end < params.size() && (quoted || params[end] != ';')) quoted ^= params[end++] == '"';
    std::string key = params.substr(at, end - at);
    std::string value;
    const std::size_t equals = key.find('=');
    if (equals == std::string::npos) {
      value = key;
      key = "TYPE";
    } else {
      value = key.substr(equals + 1);
      key.erase(equals);
    }
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    if (key == "PREF") {
      int rank = 0;
      for (const char c : value) rank = c >= '0' && c <= '9' && rank <= 100 ? rank * 10 + (c - '0') : 101;
      if (rank >= 1 && rank <= 100) result.pref = std::min(result.pref, rank);
    } else if (key == "TYPE") {
      for (std::size_t from = 0; from <= value.size();) {
        const std::size_t comma = std::min(value.find(',', from), value.size());
        const std::string type = value.substr(from, comma - from);
        if (type == "PREF") result.pref = 1;
        if (type == "QUOTED-PRINTABLE") result.quoted_printable = true;
        from = comma + 1;
      }
    } else if (key == "ENCODING") {
      result.quoted_printable |= value == "QUOTED-PRINTABLE";
    } else if (key == "CHARSET") {
      if (value != "UTF-8" && value != "UTF8") result.charset = value;
    }
    at = end + 1;
  }
  return result;
}

}  // namespace

void book_vcard_write_begin(std::string*, BookExportContext*) {}

void book_vcard_write_entry(std::string* out, const BookExportRow& row, BookExportContext* context) {
  const bool v3 = context->vcard_version == 3;
  *out += "BEGIN:VCARD\r\n";
  *out += v3 ? "VERSION:3.0\r\n" : "VERSION:4.0\r\n";
  const bool stand_in_alike = !row.name.empty() && (row.name == row.index || row.name == row.address);
  if (v3 || stand_in_alike) put_line(out, "N:" + structured_name(row.name));
  const std::string& shown = !row.name.empty()      ? row.name
                             : !row.index.empty()   ? row.index
                             : !row.address.empty() ? row.address
                                                    : row.uid;
  put_property(out, "FN", shown);
  if (!row.index.empty()) put_property(out, "NICKNAME", row.index);
  if (!row.address.empty()) put_property(out, v3 ? "EMAIL;TYPE=INTERNET" : "EMAIL", row.address);
  if (!row.uid.empty()) put_line(out, "UID:" + row.uid);
  if (!context->long_name.empty()) put_property(out, "CATEGORIES", context->long_name);
  *out += "END:VCARD\r\n";
}

bool book_vcard_read(BookLineReader* in, BookImportSink sink, void* context, BookParseError* error) {
  std::string line;
  long number = 0;
  bool inside = false;
  bool has_fn = false, has_nickname = false, has_n = false, is_group = false;
  std::string n_value, uid;
  struct Email {
    int pref;
    std::string address;
  };
  std::vector<Email> emails;
  BookImportRow row;
  while (book_line_unfolded(in, &line, &number)) {
    if (!inside) {
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      if (upper(line.substr(0, line.find_last_not_of(" \t") + 1)) != "BEGIN:VCARD") {
        error->line = number;
        error->message = "expected BEGIN:VCARD";
        return false;
      }
      inside = true;
      row = BookImportRow();
      row.line = number;
      has_fn = has_nickname = has_n = is_group = false;
      n_value.clear();
      uid.clear();
      emails.clear();
      continue;
    }
    if (line.empty()) continue;
    std::string name, params, value;
    if (!split_property(line, &name, &params, &value)) {
      error->line = number;
      error->message = "expected a property (\"NAME:value\") or END:VCARD";
      return false;
    }
    const Parameters parameters = parameters_of(params);
    if (parameters.quoted_printable) {
      // A soft line break ("=" at the end) continues the value on the next line.
      std::string more;
      while (!value.empty() && value.back() == '=' && book_line_next(in, &more)) {
        value.pop_back();
        value += more;
      }
      value = quoted_printable(value);
    }
    // A value in another character set, as phones of vCard 2.1's time write
    // it; a file the reader took from its own character set is UTF-8 already
    // except where quoted-printable hid the bytes.
    if (!parameters.charset.empty() && (parameters.quoted_printable || !in->decoded_from)) {
      if (!charset_to_utf8(parameters.charset.c_str(), value, &value)) {
        row.notes += "the character set " + parameters.charset + " is unknown: " + name + " read as UTF-8; ";
      }
    }
    if (name == "BEGIN") {
      error->line = number;
      error->message = "expected END:VCARD of the card begun on line " + std::to_string(row.line);
      return false;
    }
    if (name == "END") {
      if (!has_fn && !n_value.empty()) {
        // No FN: the structured name, given names before the family name.
        const std::size_t semicolon = n_value.find(';');
        std::string family = unescape(n_value.substr(0, semicolon), true);
        std::string given = semicolon == std::string::npos ? std::string() : n_value.substr(semicolon + 1);
        given = unescape(given.substr(0, given.find(';')), true);
        row.name = given.empty() ? family : family.empty() ? given : given + " " + family;
      }
      // The preferred address (the lowest PREF, the first of equals).
      std::size_t chosen = 0;
      for (std::size_t i = 1; i < emails.size(); ++i) {
        if (emails[i].pref < emails[chosen].pref) chosen = i;
      }
      if (!emails.empty()) row.address = emails[chosen].address;
      for (std::size_t i = 0; i < emails.size(); ++i) {
        if (i != chosen) row.notes += "EMAIL \"" + emails[i].address + "\" not kept; ";
      }
      const bool no_n = !has_n || empty_structured_name(n_value);
      if (has_fn && no_n && !row.name.empty() &&
          (row.name == row.index || row.name == row.address || row.name == uid)) {
        row.name.clear();  // the stand-in of an entry without a name
      }
      // A group (a list of other cards) and a card without an address are
      // no entries of an address book.
      const std::string shown = row.name.empty() ? std::string() : " (\"" + row.name + "\")";
      if (is_group) {
        row.passed_over = true;
        row.notes += "a group card" + shown + " passed over; ";
      } else if (row.address.empty()) {
        row.passed_over = true;
        row.notes += "a card without an address" + shown + " passed over; ";
      }
      inside = false;
      if (!sink(row, context)) return true;
      continue;
    }
    if (name == "FN" && !has_fn) {
      row.name = unescape(value, false);
      has_fn = true;
    } else if (name == "N") {
      n_value = value;
      has_n = true;
    } else if (name == "UID") {
      uid = unescape(value, false);
    } else if (name == "NICKNAME" && !has_nickname) {
      row.index = unescape(value, true);
      has_nickname = true;
    } else if (name == "EMAIL") {
      std::string address = unescape(value, false);
      if (!address.empty()) emails.push_back({parameters.pref, std::move(address)});
    } else if (name == "CATEGORIES" && !row.has_long_name) {
      row.long_name = unescape(value, true);
      row.has_long_name = true;
    } else if (name == "KIND" || name == "X-ADDRESSBOOKSERVER-KIND") {
      is_group |= upper(value) == "GROUP";
    } else if (name == "X-EVOLUTION-LIST") {
      is_group |= upper(value) == "TRUE";
    }
  }
  if (inside) {
    error->line = row.line;
    error->message = "the vCard begun here has no END:VCARD";
    return false;
  }
  return true;
}
