// Layout file records to and from their bytes.
#include "keylayout/key_definition.h"

#include <cstring>

namespace {

// Converts bindings and file headers between structs and fixed byte layouts, with no file access
// of its own. Words are stored low byte first whatever the host's byte order, and each decode
// reads the offsets its encode writes, so a record survives the round trip.
void put_word(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t get_word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

}  // namespace

// The three keys take bytes 0 to 5 and the command bytes 6 and 7. Keys 0x0011, 0x0044, 0 with
// command 0x4F20 give 11 00 44 00 00 00 20 4F.
KeyDefinitionBytes key_definition_encode(const KeyDefinition& definition) {
  KeyDefinitionBytes bytes{};
  for (int i = 0; i < KEY_DEFINITION_KEYS; ++i) {
    put_word(&bytes[KEY_DEF_OFFSET_KEYS + 2 * i], definition.keys[i]);
  }
  put_word(&bytes[KEY_DEF_OFFSET_COMMAND], definition.command);
  return bytes;
}

KeyDefinition key_definition_decode(const KeyDefinitionBytes& bytes) {
  KeyDefinition definition{};
  for (int i = 0; i < KEY_DEFINITION_KEYS; ++i) {
    definition.keys[i] = get_word(&bytes[KEY_DEF_OFFSET_KEYS + 2 * i]);
  }
  definition.command = get_word(&bytes[KEY_DEF_OFFSET_COMMAND]);
  return definition;
}

KeyFileHeaderBytes key_header_encode(const KeyDefinitionFileHeader& header) {
  KeyFileHeaderBytes bytes{};
  std::memcpy(&bytes[KEY_HDR_OFFSET_LONG_NAME], header.long_name, KEY_LONG_NAME_SIZE);
  bytes[KEY_HDR_OFFSET_SYSTEM_FILE] = header.system_file;
  bytes[KEY_HDR_OFFSET_SECOND_CTRL] = header.second_char_as_ctrl;
  std::memcpy(&bytes[KEY_HDR_OFFSET_RESERVED], header.reserved, KEY_RESERVED_SIZE);
  return bytes;
}

// The long name is copied as 51 raw bytes with no closing zero added, and the reserved bytes are
// carried along so that encoding again keeps them.
KeyDefinitionFileHeader key_header_decode(const KeyFileHeaderBytes& bytes) {
  KeyDefinitionFileHeader header{};
  std::memcpy(header.long_name, &bytes[KEY_HDR_OFFSET_LONG_NAME], KEY_LONG_NAME_SIZE);
  header.system_file = bytes[KEY_HDR_OFFSET_SYSTEM_FILE];
  header.second_char_as_ctrl = bytes[KEY_HDR_OFFSET_SECOND_CTRL];
  std::memcpy(header.reserved, &bytes[KEY_HDR_OFFSET_RESERVED], KEY_RESERVED_SIZE);
  return header;
}
