// Rendering of bindings.
#include "keylayout/key_text.h"

#include <cstdio>
#include <cstring>

#include "keylayout/key_tables.h"
#include "ui/input/keys/key_codes.h"

namespace {

// Turns a binding into display text: keystrokes become bracketed fragments joined in one shared
// buffer, and command names come from a table lookup. Three 11-character fragments and the
// terminator take 34 of the 50 bytes.
constexpr std::size_t KEY_TEXT_BUFFER = 50;
char key_text[KEY_TEXT_BUFFER];

const char* key_name(KeyCode code) {
  for (const KeyNameEntry& entry : KEY_NAME_TABLE) {
    if (entry.key == code) return entry.name;
  }
  // Null sends key_sequence_text on to the numeric form.
  return nullptr;
}

}  // namespace

const char* key_sequence_text(const KeyDefinition& definition) {
  // A definition whose first key is 0 then yields "", not the previous call's text.
  key_text[0] = '\0';
  std::size_t used = 0;
  for (KeyCode code : definition.keys) {
    if (code == 0) break;
    char fragment[16];
    if (code >= 32 && code <= 255) {
      std::snprintf(fragment, sizeof fragment, "<%c>", static_cast<char>(code));
    } else if (code >= 1 && code <= 31) {
      // Control characters as the caret letter, even those the key table names.
      std::snprintf(fragment, sizeof fragment, "<^%c>", static_cast<char>(code + 64));
    } else if (const char* name = key_name(code)) {
      std::snprintf(fragment, sizeof fragment, "%s", name);
    } else {
      // The signed cast shows codes from 0x8000 up as negatives: 0xFFFF gives "<-1>".
      std::snprintf(fragment, sizeof fragment, "<%d>", static_cast<int16_t>(code));
    }
    // The returned length leaves out the terminator, so the next fragment overwrites it.
    used += static_cast<std::size_t>(std::snprintf(key_text + used, sizeof key_text - used, "%s", fragment));
  }
  return key_text;
}

const char* command_name(const KeyDefinition& definition) {
  for (const CommandEntry& entry : COMMAND_TABLE) {
    if (entry.command == definition.command) return entry.name;
  }
  // Not null, because definition_line passes the result straight to a %s format.
  return "";
}
