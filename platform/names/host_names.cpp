// File names between the program's code page 437 and the host's UTF-8.
#include "platform/names/host_names.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/names/cp437.h"
#include "platform/names/host_letter_case.h"

namespace {

// The byte of code page 437 whose glyph is `code_point` (above ASCII), or -1.
int cp437_byte_of(uint32_t code_point) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (cp437_glyph(static_cast<uint8_t>(byte)) == code_point) return byte;
  }
  return cp437_from_unicode(code_point);  // the look-alikes that are typed in a glyph's place
}

// Decodes one UTF-8 sequence at text[i]; -1 when it is not well-formed
// (overlong forms, surrogates and values above U+10FFFF included).
long decode_utf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<uint8_t>(text[i]);
  int length;
  uint32_t value;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return -1;
  }
  if (i + static_cast<std::size_t>(length) > text.size()) return -1;
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<uint8_t>(text[i + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) return -1;
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  i += static_cast<std::size_t>(length);
  return static_cast<long>(value);
}

// Listed names with substitutes, by directory and upper-cased name. Bounded:
// a program lists a few directories, never thousands.
struct Remembered {
  std::string host;
  bool given = false;
};
std::map<std::string, Remembered>& remembered() {
  static std::map<std::string, Remembered> names;
  return names;
}
constexpr std::size_t kRememberedMax = 4096;

// "dir/", "dir" and "" (".") are one directory.
std::string key_of(const std::string& directory, const std::string& dos) {
  std::string key = directory.empty() ? std::string(".") : directory;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key + '\0' + host_name_folded(dos);
}

}  // namespace

std::string host_name_from_dos(std::string_view dos) {
  std::string host;
  host.reserve(dos.size());
  for (const char c : dos) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      host += c;
      continue;
    }
    char utf8[4];
    host.append(utf8, utf8_encode(cp437_glyph(byte), utf8));
  }
  return host;
}

std::string host_name_to_dos(std::string_view host, bool* substituted) {
  if (substituted) *substituted = false;
  std::string dos;
  dos.reserve(host.size());
  for (std::size_t i = 0; i < host.size();) {
    const long code_point = decode_utf8(host, i);
    if (code_point < 0) {  // not UTF-8: its bytes are the name
      if (substituted) *substituted = false;
      return std::string(host);
    }
    if (code_point < 0x80) {
      dos += static_cast<char>(code_point);
      continue;
    }
    const int byte = cp437_byte_of(static_cast<uint32_t>(code_point));
    if (byte < 0) {
      dos += HOST_NAME_SUBSTITUTE;
      if (substituted) *substituted = true;
    } else {
      dos += static_cast<char>(byte);
    }
  }
  return dos;
}

std::string host_name_folded(const std::string& dos) {
  std::string out = dos;
  for (char& c : out) c = static_cast<char>(host_char_upcase(static_cast<uint8_t>(c)));
  return out;
}

bool host_name_before(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
}

void host_name_remember(const std::string& directory, const std::string& dos, const std::string& host, bool given) {
  auto& names = remembered();
  if (names.size() >= kRememberedMax) names.clear();
  Remembered& entry = names[key_of(directory, dos)];
  // A listing does not take back a name the user gave.
  if (entry.given && !given && entry.host == host) return;
  entry = Remembered{host, given};
}

bool host_name_recall(const std::string& directory, const std::string& dos, std::string& host, bool* given) {
  const auto& names = remembered();
  const auto found = names.find(key_of(directory, dos));
  if (found == names.end()) return false;
  host = found->second.host;
  if (given) *given = found->second.given;
  return true;
}

std::string host_name_directory(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : host_path.substr(0, slash);
}
