// LDIF (RFC 2849) in two forms, one record an entry.
//
// The mail clients' form (Thunderbird's, abook's): dn "cn=<cn>,mail=<address>",
// objectclass top, person, inetOrgPerson and mozillaAbPersonAlpha, cn, sn,
// mail the address, mozillaNickname the index.
//
// A directory's form, under a base dn: dn "uid=<the card's UID>,<base dn>",
// objectclass top, person, organizationalPerson and inetOrgPerson, and only
// attributes of the core, cosine and inetorgperson schemas: uid, cn, sn,
// mail, and the index as initials; a stock directory server takes it as it
// is.
//
// In both, cn is never empty (the name, else the index, else the address,
// else the UID, which is then given as uid too) and sn is the name's last
// word, else the cn. An entry whose
// name equals its index or address also carries it as displayName, so that
// reading tells it from an entry without a name, whose cn only stands in.
// Values that are not safe strings are base64.
//
// Reading takes ldapsearch's whole output as well: comments and its
// "search:" and "result:" lines between the records.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "addrbook/records/book_formats.h"

namespace {

constexpr char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three bytes form a 24-bit number cut into four 6-bit indexes: "Man" is 0x4D616E, indexes
// 19, 22, 5 and 46, so "TWFu".
std::string base64_encode(const std::string& bytes) {
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                       static_cast<uint8_t>(bytes[i + 2]);
    out += BASE64[v >> 18];
    out += BASE64[(v >> 12) & 63];
    out += BASE64[(v >> 6) & 63];
    out += BASE64[v & 63];
  }
  // One byte left over gives two characters and "==", two give three characters and "=": "M"
  // becomes "TQ==". The missing low bytes count as zero.
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (two ? static_cast<uint8_t>(bytes[i + 1]) << 8 : 0);
    out += BASE64[v >> 18];
    out += BASE64[(v >> 12) & 63];
    out += two ? BASE64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Spaces are skipped and missing padding is accepted. On false, `bytes` may already hold the part
// decoded before the fault.
bool base64_decode(const std::string& text, std::string* bytes) {
  bytes->clear();
  uint32_t bits = 0;
  int count = 0;
  int padding = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const char* at = std::strchr(BASE64, c);
    // strchr also finds the terminating NUL of BASE64, so a NUL in the text needs its own test or
    // it would count as index 64. A character after "=" is a fault too.
    if (!at || c == '\0' || padding) return false;
    bits = (bits << 6) | static_cast<uint32_t>(at - BASE64);
    if (++count == 4) {
      *bytes += static_cast<char>(bits >> 16);
      *bytes += static_cast<char>((bits >> 8) & 0xFF);
      *bytes += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  // A single leftover character carries 6 bits, too few for a byte. Two carry 12 bits, of which
  // the low 4 are dropped, and three carry 18, of which 2 are dropped: "TQ" is 19 * 64 + 16 =
  // 1232, and 1232 >> 4 is 77, "M".
  if (count == 1) return false;
  if (count == 2) *bytes += static_cast<char>(bits >> 4);
  if (count == 3) {
    *bytes += static_cast<char>(bits >> 10);
    *bytes += static_cast<char>((bits >> 2) & 0xFF);
  }
  return padding <= 2;
}

// SAFE-STRING of RFC 2849, and no trailing space (which readers trim).
bool is_safe(const std::string& value) {
  if (value.empty()) return true;
  const char first = value.front();
  // After the attribute's colon, book_ldif_read takes a second ":" for base64 and "<" for a URL,
  // and it strips leading spaces, so values beginning with these must be encoded.
  if (first == ' ' || first == ':' || first == '<' || value.back() == ' ') return false;
  return std::none_of(value.begin(), value.end(), [](char c) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative and
    // pass as safe.
    const auto b = static_cast<uint8_t>(c);
    return b == 0 || b == '\n' || b == '\r' || b >= 0x80;
  });
}

// The value goes out on one line whatever its length; nothing is folded here.
void put_attribute(std::string* out, const char* name, const std::string& value) {
  *out += name;
  if (is_safe(value)) {
    *out += value.empty() ? ":" : ": ";
    *out += value;
  } else {
    *out += ":: ";
    *out += base64_encode(value);
  }
  *out += '\n';
}

// An attribute value in a dn, escaped as RFC 4514 says.
void put_dn_value(std::string* out, const std::string& value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const bool edge = (i == 0 && (c == ' ' || c == '#')) || (i + 1 == value.size() && c == ' ');
    if (c == '\0') {
      *out += "\\00";
      continue;
    }
    const bool special = c == '"' || c == '+' || c == ',' || c == ';' || c == '<' || c == '>' || c == '\\' || c == '=';
    if (edge || special) *out += '\\';
    *out += c;
  }
}

std::string last_word(const std::string& name) {
  std::string trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  const std::size_t space = trimmed.rfind(' ');
  return space == std::string::npos ? trimmed : trimmed.substr(space + 1);
}

std::string client_dn_of(const std::string& shown, const std::string& address) {
  std::string dn = "cn=";
  put_dn_value(&dn, shown);
  dn += ",mail=";
  put_dn_value(&dn, address);
  return dn;
}

// The mail clients' dn of an entry, `first` (of hash `hash`) unless taken:
// the later entries of one cn and address carry a number after the cn, one
// that no other entry's dn has.
std::string client_dn(std::string first, uint64_t hash, const std::string& cn, const BookExportRow& row,
                      BookExportContext* context) {
  uint64_t n = context->seen.count(hash);
  // Each dn given was counted the first time when it was given, so a
  // numbered one counted before is someone else's: take the next number.
  while (n > 1) {
    first = client_dn_of(cn + " (" + std::to_string(n) + ")", row.address);
    if (context->seen.count(occurrence_hash(first)) == 1) break;
    ++n;
  }
  return first;
}

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

void book_ldif_write_begin(std::string* out, BookExportContext* context) {
  *out += "version: 1\n\n";
  if (context->base_dn.empty()) context->seen.reserve(context->expected_entries);
}

void book_ldif_write_entry(std::string* out, const BookExportRow& row, BookExportContext* context) {
  const std::string& cn = !row.name.empty()      ? row.name
                          : !row.index.empty()   ? row.index
                          : !row.address.empty() ? row.address
                                                 : row.uid;
  const bool directory = !context->base_dn.empty();
  std::size_t dn_at = 0;
  std::string dn;
  uint64_t dn_hash = 0;
  if (directory) {
    dn = "uid=" + row.uid + ",";
    dn += context->base_dn;
    put_attribute(out, "dn", dn);
    *out += "objectclass: top\nobjectclass: person\nobjectclass: organizationalPerson\nobjectclass: inetOrgPerson\n";
    put_attribute(out, "uid", row.uid);
  } else {
    // The dn's slot is fetched from memory while the rest of the record is
    // written; the dn goes in front of it once it is settled.
    dn = client_dn_of(cn, row.address);
    dn_hash = occurrence_hash(dn);
    context->seen.prefetch(dn_hash);
    dn_at = out->size();
    *out += "objectclass: top\nobjectclass: person\nobjectclass: inetOrgPerson\nobjectclass: mozillaAbPersonAlpha\n";
    // The UID that stands in for the name goes with it, so reading tells it.
    if (!row.uid.empty() && cn == row.uid) put_attribute(out, "uid", row.uid);
  }
  put_attribute(out, "cn", cn);
  const std::string surname = last_word(row.name);
  put_attribute(out, "sn", surname.empty() ? cn : surname);
  if (!row.name.empty() && (row.name == row.index || row.name == row.address))
    put_attribute(out, "displayName", row.name);
  if (!row.address.empty()) put_attribute(out, "mail", row.address);
  if (!row.index.empty()) put_attribute(out, directory ? "initials" : "mozillaNickname", row.index);
  if (!directory) {
    std::string line;
    put_attribute(&line, "dn", client_dn(std::move(dn), dn_hash, cn, row, context));
    out->insert(dn_at, line);
  }
  *out += '\n';
}

bool book_ldif_read(BookLineReader* in, BookImportSink sink, void* context, BookParseError* error) {
  std::string line;
  long number = 0;
  bool inside = false;
  bool first_line = true;
  bool has_cn = false, has_mail = false, has_nick = false, has_display = false;
  std::string given, surname, display, uid;
  BookImportRow row;
  const auto finish = [&]() {
    if (!has_cn)
      row.name = !display.empty() ? display : given.empty() ? surname : surname.empty() ? given : given + " " + surname;
    // A cn that only stands in for a missing name.
    if (has_cn && !has_display && given.empty() &&
        (row.name == row.index || row.name == row.address || row.name == uid)) {
      row.name.clear();
    }
    inside = false;
    return sink(row, context);
  };
  while (book_line_unfolded(in, &line, &number)) {
    if (!line.empty() && line[0] == '#') continue;
    if (line.empty()) {
      if (inside && !finish()) return true;
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) {
      error->line = number;
      error->message = "expected an attribute and its value (\"name: value\")";
      return false;
    }
    std::string name = lower(line.substr(0, colon));
    name = name.substr(0, name.find(';'));  // options such as ";lang-de" do not change the attribute
    std::string value;
    if (colon + 1 < line.size() && line[colon + 1] == ':') {
      if (!base64_decode(line.substr(colon + 2), &value)) {
        error->line = number;
        error->message = "expected base64 after \"" + line.substr(0, colon) + "::\"";
        return false;
      }
    } else if (colon + 1 < line.size() && line[colon + 1] == '<') {
      error->line = number;
      error->message = "expected a value in the file (values taken from a URL are not read)";
      return false;
    } else {
      value = line.substr(colon + 1);
      value.erase(0, std::min(value.find_first_not_of(' '), value.size()));
    }
    if (!inside) {
      if (first_line && name == "version") {
        first_line = false;
        continue;
      }
      // ldapsearch's lines after the records it found.
      if (name == "search" || name == "result" || name == "matcheddn" || name == "text" || name == "ref" ||
          name == "control") {
        first_line = false;
        continue;
      }
      if (name != "dn") {
        error->line = number;
        error->message = "expected \"dn:\" to begin a record";
        return false;
      }
      first_line = false;
      inside = true;
      row = BookImportRow();
      row.line = number;
      has_cn = has_mail = has_nick = has_display = false;
      given.clear();
      surname.clear();
      display.clear();
      uid.clear();
      continue;
    }
    if (name == "cn" && !has_cn) {
      row.name = value;
      has_cn = true;
    } else if (name == "mail") {
      if (has_mail) {
        row.notes += "only the first mail kept; ";
      } else {
        row.address = value;
        has_mail = true;
      }
    } else if ((name == "mozillanickname" || name == "xmozillanickname" || name == "initials") && !has_nick) {
      row.index = value;
      has_nick = true;
    } else if (name == "givenname") {
      given = value;
    } else if (name == "sn") {
      surname = value;
    } else if (name == "displayname") {
      display = value;
      has_display = true;
    } else if (name == "uid" && uid.empty()) {
      uid = value;
    }
  }
  if (inside) finish();
  return true;
}
