// The layout file records: one binding of up to three keystrokes to a mail
// client command, the 128-byte file header, and reading and writing layout
// files. The in-memory records are plain structs; the file bytes are
// produced and parsed field by field at fixed offsets, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ui/input/key_codes.h"
#include "ui/lists/linked_list.h"

constexpr int KEY_DEFINITION_KEYS = 3;
constexpr std::size_t KEY_DEFINITION_SIZE = 8;
constexpr std::size_t KEY_FILE_HEADER_SIZE = 128;
constexpr std::size_t KEY_LONG_NAME_SIZE = 51;
constexpr std::size_t KEY_RESERVED_SIZE = 75;

// Offsets in the file.
constexpr std::size_t KEY_DEF_OFFSET_KEYS = 0;       // three words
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
KeyDefinition key_definition_decode(const uint8_t* bytes);
KeyFileHeaderBytes key_header_encode(const KeyDefinitionFileHeader& header);
KeyDefinitionFileHeader key_header_decode(const KeyFileHeaderBytes& bytes);

// The most bindings read from one layout file; more than the mail client's
// 67 commands could ever use, and little memory.
constexpr long LAYOUT_MAX_BINDINGS = 65536;

// Reads a layout file: the header bytes the file supplies replace those of
// `header` (a short file replaces only its bytes), then every whole 8-byte
// record is inserted into `list` before `before` (appended when null), in
// file order; a shorter tail is ignored. Returns the number of records
// added, or -1 when the file cannot be opened or is no regular file (a FIFO,
// a device, a directory). Stops early, keeping what it added, when the list
// cannot take another record, or after LAYOUT_MAX_BINDINGS records, when
// `cut_short` (if given) is set if more followed.
long layout_read(const char* dos_name, KeyDefinitionFileHeader* header, LinkedList* list,
                 ListNode* before, bool* cut_short = nullptr);

// Writes a layout file: the header, then the record of every node of `list`
// from the first up to, not including, `stop` (all of them when null). The
// new contents replace the file only once all of it has been written; on
// any failure the file of that name is left as it was. False on failure,
// with the errno value of the reason in `*error` when given.
bool layout_write(const char* dos_name, const KeyDefinitionFileHeader& header,
                  const LinkedList* list, const ListNode* stop, int* error = nullptr);
