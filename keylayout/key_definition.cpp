// Layout file records and layout file access.
#include "keylayout/key_definition.h"

#include <cstring>

#include "platform/host.h"

namespace {

void put_word(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t get_word(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// Closes the file on every way out of the reader.
struct FileCloser {
  std::FILE* file;
  ~FileCloser() {
    if (file) std::fclose(file);
  }
};

}  // namespace

KeyDefinitionBytes key_definition_encode(const KeyDefinition& definition) {
  KeyDefinitionBytes bytes{};
  for (int i = 0; i < KEY_DEFINITION_KEYS; ++i) {
    put_word(&bytes[KEY_DEF_OFFSET_KEYS + 2 * i], definition.keys[i]);
  }
  put_word(&bytes[KEY_DEF_OFFSET_COMMAND], definition.command);
  return bytes;
}

KeyDefinition key_definition_decode(const uint8_t* bytes) {
  KeyDefinition definition{};
  for (int i = 0; i < KEY_DEFINITION_KEYS; ++i) {
    definition.keys[i] = get_word(bytes + KEY_DEF_OFFSET_KEYS + 2 * i);
  }
  definition.command = get_word(bytes + KEY_DEF_OFFSET_COMMAND);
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

KeyDefinitionFileHeader key_header_decode(const KeyFileHeaderBytes& bytes) {
  KeyDefinitionFileHeader header{};
  std::memcpy(header.long_name, &bytes[KEY_HDR_OFFSET_LONG_NAME], KEY_LONG_NAME_SIZE);
  header.system_file = bytes[KEY_HDR_OFFSET_SYSTEM_FILE];
  header.second_char_as_ctrl = bytes[KEY_HDR_OFFSET_SECOND_CTRL];
  std::memcpy(header.reserved, &bytes[KEY_HDR_OFFSET_RESERVED], KEY_RESERVED_SIZE);
  return header;
}

long layout_read(const char* dos_name, KeyDefinitionFileHeader* header, LinkedList* list,
                 ListNode* before) {
  FileCloser in{host_fopen(dos_name, "rb")};
  if (!in.file) return -1;

  // Whatever part of the header the file holds replaces the held bytes.
  KeyFileHeaderBytes header_bytes = key_header_encode(*header);
  const std::size_t got = std::fread(header_bytes.data(), 1, header_bytes.size(), in.file);
  *header = key_header_decode(header_bytes);
  if (got < header_bytes.size()) return 0;

  long added = 0;
  KeyDefinitionBytes record{};
  while (std::fread(record.data(), 1, record.size(), in.file) == record.size()) {
    const KeyDefinition definition = key_definition_decode(record.data());
    const bool stored = before ? list_insert(list, before, &definition) != nullptr
                               : list_append(list, &definition) != 0;
    if (!stored) break;
    ++added;
  }
  return added;
}

bool layout_write(const char* dos_name, const KeyDefinitionFileHeader& header,
                  const LinkedList* list, const ListNode* stop, int* error) {
  HostReplace replace;
  if (!replace.open(dos_name)) {
    if (error) *error = replace.error();
    return false;
  }

  const KeyFileHeaderBytes header_bytes = key_header_encode(header);
  bool ok = replace.write(header_bytes.data(), header_bytes.size());
  for (ListNode* node = list->head; ok && node && node != stop; node = node->next) {
    const auto* definition =
        static_cast<const KeyDefinition*>(list_element(list, node));
    const KeyDefinitionBytes record = key_definition_encode(*definition);
    ok = replace.write(record.data(), record.size());
  }
  if (ok && replace.commit()) return true;
  if (error) *error = replace.error();
  return false;  // the old file stays: the destructor aborts what was not committed
}
