// LDIF (RFC 2849) as mail clients' address books exchange it: one record an
// entry, dn "cn=<name>,mail=<address>", objectclass top, person,
// inetOrgPerson and mozillaAbPersonAlpha, cn the name, mail the address,
// mozillaNickname the index. Values that are not safe strings are base64.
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
    // A space needs escaping only at either end of the value, "#" only at its start; the
    // characters in the strchr list below need it anywhere, so "Doe, Jane" becomes "Doe\, Jane".
    const bool edge = (i == 0 && (c == ' ' || c == '#')) || (i + 1 == value.size() && c == ' ');
    // This must come before the strchr test, which would match its list's own terminating NUL and
    // put out a backslash with a raw NUL.
    if (c == '\0') {
      *out += "\\00";
      continue;
    }
    if (edge || std::strchr("\"+,;<>\\=", c)) *out += '\\';
    *out += c;
  }
}

uint64_t fnv1a(const std::string& text) {
  uint64_t hash = 1469598103934665603ULL;
  for (char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ULL;
  return hash;
}

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

void book_ldif_write_begin(std::string* out, BookExportContext*) { *out += "version: 1\n\n"; }

void book_ldif_write_entry(std::string* out, const BookExportRow& row, BookExportContext* context) {
  // Two entries of one name and address still need two dns: the later ones
  // carry a number after the name.
  std::string dn;
  // insert() reports false for a dn already given, and the next number is tried: a second Ann at
  // one address gets "cn=Ann (2),mail=...". The set holds hashes only, so two different dns that
  // collide merely cost the later one a number it did not need.
  for (unsigned n = 1;; ++n) {
    dn = "cn=";
    put_dn_value(&dn, n == 1 ? row.name : row.name + " (" + std::to_string(n) + ")");
    dn += ",mail=";
    put_dn_value(&dn, row.address);
    if (context->dns.insert(fnv1a(dn)).second) break;
  }
  put_attribute(out, "dn", dn);
  *out += "objectclass: top\nobjectclass: person\nobjectclass: inetOrgPerson\nobjectclass: mozillaAbPersonAlpha\n";
  // The plain name, without the number the dn may carry, so that an import gets the name back
  // unchanged.
  put_attribute(out, "cn", row.name);
  if (!row.address.empty()) put_attribute(out, "mail", row.address);
  if (!row.index.empty()) put_attribute(out, "mozillaNickname", row.index);
  *out += '\n';
}

// A record opens with its dn and closes at an empty line or the end of the input; `inside` tells
// which side of that the loop is on. The dn's value is decoded but not used: the row is filled
// from the attributes after it.
bool book_ldif_read(BookLineReader* in, BookImportSink sink, void* context, BookParseError* error) {
  std::string line;
  long number = 0;
  bool inside = false;
  bool first_line = true;
  bool has_cn = false, has_mail = false, has_nick = false;
  std::string given, surname, display;
  BookImportRow row;
  // Without a cn the name falls back to the display name, then to given name and surname joined
  // ("Jane" and "Doe" give "Jane Doe"), or whichever of the two is there. It waits until the
  // record's end because attributes come in any order.
  const auto finish = [&]() {
    if (!has_cn) row.name = !display.empty() ? display : given.empty() ? surname : surname.empty() ? given : given + " " + surname;
    inside = false;
    return sink(row, context);
  };
  while (book_line_unfolded(in, &line, &number)) {
    // Lines arrive unfolded, so a comment's continuation lines are skipped with it.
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
      // For a value of spaces only, find_first_not_of gives npos; min turns that into the size,
      // and the value becomes empty.
      value.erase(0, std::min(value.find_first_not_of(' '), value.size()));
    }
    if (!inside) {
      // A version line is accepted once, and only before the first dn; anywhere else between
      // records it is an error.
      if (first_line && name == "version") {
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
      // Everything kept from the previous record is reset here, or its address, names or notes
      // would leak into this one.
      row = BookImportRow();
      row.line = number;
      has_cn = has_mail = has_nick = false;
      given.clear();
      surname.clear();
      display.clear();
      continue;
    }
    if (name == "cn" && !has_cn) {
      row.name = value;
      has_cn = true;
    } else if (name == "mail") {
      // Further mails are dropped with a note for the user, while a second cn or nickname is
      // passed over without one.
      if (has_mail) {
        row.notes += "only the first mail kept; ";
      } else {
        row.address = value;
        has_mail = true;
      }
    } else if ((name == "mozillanickname" || name == "xmozillanickname") && !has_nick) {
      row.index = value;
      has_nick = true;
    } else if (name == "givenname") {
      given = value;
    } else if (name == "sn") {
      surname = value;
    } else if (name == "displayname") {
      display = value;
    }
  }
  // The last record may lack its closing empty line. The sink's answer no longer matters, as
  // reading is over either way.
  if (inside) finish();
  return true;
}
