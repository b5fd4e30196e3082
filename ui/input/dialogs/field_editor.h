// The field editor: shows and edits one typed value (text, number, yes/no
// letter, character, file name) at a fixed place in the current window. The
// program keeps the value in its own storage in binary form; the editor
// converts it to text, lets the user edit the text and converts it back.
#pragma once

#include <cstdint>

#include "ui/input/keys/key_codes.h"

struct FieldDescriptor;

// Called for the keys of function_key_list while a field is edited: the edit
// text (FIELD_EDIT_BUFFER bytes), the field, the key and the cursor position.
// It may change the text and the cursor, never the storage.
using FieldKeyHandler = void (*)(char* text, FieldDescriptor* desc, KeyCode key, int* cursor);

struct FieldDescriptor {
  uint8_t col = 0;  // column of the left marker; the text is at col+1 .. col+width
  uint8_t row = 0;
  uint8_t width = 0;  // visible width and most characters, 1 to 79
  uint16_t type = 0;  // FIELD_TEXT ... (low 7 bits), FIELD_UPPER
  FieldKeyHandler key_handler = nullptr;
  uint8_t attr_active = 0;    // 0: attr_bright
  uint8_t attr_inactive = 0;  // 0: attr_bright
  uint16_t flags = 0;         // FIELD_CURSOR_AT_END ...; field_edit writes FIELD_MODIFIED
  uint8_t decimals = 0;       // FIELD_REAL / FIELD_DECIMAL; 0: the type's default
};

// Field types; the storage the value pointer addresses is in the comment.
constexpr uint16_t FIELD_TEXT = 0;          // char[width + 1], NUL-terminated
constexpr uint16_t FIELD_INT = 1;           // int16_t
constexpr uint16_t FIELD_REAL = 2;          // double
constexpr uint16_t FIELD_DECIMAL = 4;       // left to the conversion hooks
constexpr uint16_t FIELD_YES_NO = 8;        // uint8_t, 1 yes, 0 no
constexpr uint16_t FIELD_CHAR = 0x10;       // one byte
constexpr uint16_t FIELD_LONG = 0x20;       // int32_t
constexpr uint16_t FIELD_FILE_NAME = 0x40;  // as FIELD_TEXT; Tab opens the chooser
constexpr uint16_t FIELD_UPPER = 0x80;      // typed letters folded to upper case
constexpr uint16_t FIELD_TYPE_MASK = 0x7F;

// Flags.
constexpr uint16_t FIELD_CURSOR_AT_END = 0x01;
constexpr uint16_t FIELD_KEEP_CONTENTS = 0x02;
constexpr uint16_t FIELD_HIDDEN = 0x04;
constexpr uint16_t FIELD_BLANK_ZERO = 0x08;
constexpr uint16_t FIELD_MODIFIED = 0x100;
constexpr uint16_t FIELD_LEFT_ALIGN = 0x400;
constexpr uint16_t FIELD_NO_MARKERS = 0x800;

// Size of an edit text buffer (field_text's own, field_edit's, a key
// handler's): the widest field plus its terminator.
constexpr int FIELD_EDIT_BUFFER = 80;
// The character shown for each character of a FIELD_HIDDEN text.
constexpr uint8_t FIELD_MASK_CHAR = 0xF9;
// The characters a file name may not hold.
extern const char field_forbidden_chars[];

// Insert (true) or overwrite (false), toggled by Ins, shared by all fields.
extern bool insert_mode;
// After an edit ended by Esc: non-zero when the text had been changed.
extern uint16_t field_changed;

// Zero-terminated key lists; a program may point them at lists of its own.
extern const KeyCode* exit_key_list;      // end the edit and keep the text
extern const KeyCode* function_key_list;  // handed to the key handler
extern const KeyCode* edit_key_list;      // do not clear the field when first
// Puts insert_mode, field_changed and the key lists back to their start
// values (for tests).
void field_editor_reset();

// One row of the accent table: a base character and its pairs (mark,
// result byte) one after the other, NUL-terminated.
struct ComposeRow {
  char base;
  const char* pairs;
};
constexpr int COMPOSE_ROWS = 17;
extern const ComposeRow compose_table[COMPOSE_ROWS];

// Shows the stored value in the inactive attribute, without markers.
void field_format(const FieldDescriptor* desc, const void* value);
// Edits the field; returns 27 for Esc (storage unchanged) or the exit key
// that ended the edit (storage holds the edited value).
KeyCode field_edit(FieldDescriptor* desc, void* value);
// The accented character made of base and mark, or 0.
int compose_accented(int base, int mark);

// The steps of the editor.
uint8_t field_attr(const FieldDescriptor* desc, int active);
void field_show(const FieldDescriptor* desc, int active, int from, const char* text);
// Converts the stored value into edit text in `out` (FIELD_EDIT_BUFFER
// bytes; a buffer of its own when null), shows it, and returns the text.
char* field_text(const FieldDescriptor* desc, const void* value, char* out);
void field_store(const FieldDescriptor* desc, void* value, const char* text);

// Conversion hooks of FIELD_DECIMAL; no program has such a field, so they
// do nothing.
void decimal_to_text(char* out, const char* format, const void* value);
void text_to_decimal(const char* text, void* value);
