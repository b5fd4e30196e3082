// The layout file records: one binding of up to three keystrokes to a mail
// client command, and the 128-byte file header. The in-memory records are
// plain structs; their file bytes are produced and parsed field by field at
// fixed offsets, little-endian. Bytes in, bytes out: reading and writing
// files is layout_file.h's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ui/input/keys/key_codes.h"

constexpr int KEY_DEFINITION_KEYS = 3;
constexpr std::size_t KEY_DEFINITION_SIZE = 8;
constexpr std::size_t KEY_FILE_HEADER_SIZE = 128;
constexpr std::size_t KEY_LONG_NAME_SIZE = 51;
constexpr std::size_t KEY_RESERVED_SIZE = 75;

// Offsets in the file.
constexpr std::size_t KEY_DEF_OFFSET_KEYS = 0;  // three words
constexpr std::size_t KEY_DEF_OFFSET_COMMAND = 6;
constexpr std::size_t KEY_HDR_OFFSET_LONG_NAME = 0;
constexpr std::size_t KEY_HDR_OFFSET_SYSTEM_FILE = 51;
constexpr std::size_t KEY_HDR_OFFSET_SECOND_CTRL = 52;
constexpr std::size_t KEY_HDR_OFFSET_RESERVED = 53;

struct KeyDefinition {
  KeyCode keys[KEY_DEFINITION_KEYS];  // leading non-zero entries; 0 after them
  uint16_t command;                   // 0: the editor's end-of-list entry
};

struct KeyDefinitionFileHeader {
  char long_name[KEY_LONG_NAME_SIZE];
  uint8_t system_file;
  uint8_t second_char_as_ctrl;
  uint8_t reserved[KEY_RESERVED_SIZE];
};

using KeyDefinitionBytes = std::array<uint8_t, KEY_DEFINITION_SIZE>;
using KeyFileHeaderBytes = std::array<uint8_t, KEY_FILE_HEADER_SIZE>;

KeyDefinitionBytes key_definition_encode(const KeyDefinition& definition);
KeyDefinition key_definition_decode(const KeyDefinitionBytes& bytes);
KeyFileHeaderBytes key_header_encode(const KeyDefinitionFileHeader& header);
KeyDefinitionFileHeader key_header_decode(const KeyFileHeaderBytes& bytes);
