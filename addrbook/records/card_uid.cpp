// Name-based UUIDs of version 5: SHA-1 of the namespace and the name, the
// first 16 bytes, with the version and variant bits set.
#include "addrbook/records/card_uid.h"

#include "addrbook/records/sha1.h"

namespace {

// Our own namespace: the version 5 UUID of the URL
// "urn:corvane-mail:address-book-entry" in the URL namespace.
constexpr uint8_t NAMESPACE[16] = {0xA7, 0xDE, 0xBE, 0x73, 0x70, 0x81, 0x55, 0xF5,
                                   0xBB, 0x7F, 0x78, 0x88, 0x29, 0xEB, 0x9D, 0x16};

constexpr char HEX[] = "0123456789abcdef";

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string card_uid_key(std::string_view folded_index, std::string_view address) {
  std::string key(folded_index);
  key += '\0';
  key += address;
  key += '\0';
  return key;
}

std::string card_uid(std::string_view folded_index, std::string_view address, uint64_t occurrence) {
  std::string message(reinterpret_cast<const char*>(NAMESPACE), sizeof NAMESPACE);
  message += card_uid_key(folded_index, address);
  message += std::to_string(occurrence);
  Sha1Digest digest = sha1(message);
  digest[6] = static_cast<uint8_t>((digest[6] & 0x0F) | 0x50);
  digest[8] = static_cast<uint8_t>((digest[8] & 0x3F) | 0x80);
  std::string text;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += HEX[digest[i] >> 4];
    text += HEX[digest[i] & 15];
  }
  return text;
}

bool card_uid_form(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return false;
    } else if (!is_hex(text[i])) {
      return false;
    }
  }
  return text[14] == '5' && (text[19] == '8' || text[19] == '9' || text[19] == 'a' || text[19] == 'b');
}
