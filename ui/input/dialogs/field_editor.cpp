// The edit loop of one field: the editing keys, typed characters checked
// against the field type, accents, quoting and the file chooser.
#include <cstring>

#include "ui/input/dialogs/field_editor.h"
#include "ui/input/dialogs/file_chooser.h"
#include "ui/input/keys/key_case.h"
#include "ui/input/keys/key_codes.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window_fill.h"

namespace {

const KeyCode default_exit_keys[] = {KEY_ENTER, KEY_PGDN, KEY_PGUP, KEY_CTRL_ENTER, KEY_UP, KEY_DOWN, 0};
const KeyCode default_function_keys[] = {
    KEY_F1,       KEY_F2,       KEY_F3,       KEY_F4,       KEY_F5,       KEY_F6,        KEY_F7,
    KEY_F8,       KEY_F9,       KEY_F10,      KEY_SHIFT_F1, KEY_SHIFT_F2, KEY_SHIFT_F3,  KEY_SHIFT_F4,
    KEY_SHIFT_F5, KEY_SHIFT_F6, KEY_SHIFT_F7, KEY_SHIFT_F8, KEY_SHIFT_F9, KEY_SHIFT_F10, 0};
const KeyCode default_edit_keys[] = {KEY_HOME,      KEY_END,        KEY_CTRL_HOME, KEY_CTRL_END, KEY_INS,   KEY_DEL,
                                     KEY_CTRL_LEFT, KEY_CTRL_RIGHT, KEY_BACKSPACE, KEY_LEFT,     KEY_RIGHT, 0};

bool key_in_list(const KeyCode* list, KeyCode key) {
  if (!list) return false;
  for (; *list; ++list) {
    if (*list == key) return true;
  }
  return false;
}

bool is_digit(int key) { return key >= '0' && key <= '9'; }

// The state of one edit.
struct Edit {
  FieldDescriptor* desc;
  char text[FIELD_EDIT_BUFFER];
  int cursor;
  int width;
  // The first key that types empties the field; keys that only move or
  // delete spend the rule without emptying it, keys the field ignores leave
  // it for the next key.
  bool first_key;

  int length() const { return static_cast<int>(std::strlen(text)); }
  void modified() { desc->flags |= FIELD_MODIFIED; }
  void remove_at(int pos) {
    int len = length();
    if (pos < 0 || pos >= len) return;
    std::memmove(text + pos, text + pos + 1, static_cast<std::size_t>(len - pos));
  }
};

// The key as the field takes it (folded where the type folds), or -1 when
// the type refuses it; a '.' on the point of a real steps the cursor over it
// and is refused too.
int accepted_key(Edit& e, int key) {
  const FieldDescriptor* desc = e.desc;
  const int type = desc->type & FIELD_TYPE_MASK;
  if (desc->type & FIELD_UPPER) key = key_upcase(key);
  switch (type) {
    case FIELD_INT:
    case FIELD_LONG:
    case FIELD_REAL:
    case FIELD_DECIMAL:
      if (is_digit(key)) return key;
      if (key == '-' && e.cursor == 0 && !std::strchr(e.text, '-')) return key;
      if (key == '.' && (type == FIELD_REAL || type == FIELD_DECIMAL)) {
        const char* point = std::strchr(e.text, '.');
        if (!point) return key;
        if (point - e.text == e.cursor) ++e.cursor;  // step over the point
      }
      return -1;
    case FIELD_YES_NO:
      key = key_upcase(key);
      return (key == yes_letter || key == no_letter) ? key : -1;
    case FIELD_FILE_NAME:
      return std::strchr(field_forbidden_chars, key & 0xFF) ? -1 : key;
    default:
      return key;
  }
}

void empty_field(Edit& e) {
  e.text[0] = 0;
  window_fill_char(e.desc->col + 1, e.desc->row, e.width, ' ', field_attr(e.desc, 1));
  e.cursor = 0;
}

// A typed character: checked against the field type, then entered. As the
// first key it is judged against the emptied field it would type into, so
// '-' or '.' start a new number whatever the old text held.
void type_character(Edit& e, int key) {
  const int type = e.desc->type & FIELD_TYPE_MASK;
  if (e.first_key) {
    Edit emptied = e;
    emptied.text[0] = 0;
    emptied.cursor = 0;
    key = accepted_key(emptied, key);
    if (key < 0) return;  // ignored: the field keeps its text and the rule
    e.first_key = false;
    empty_field(e);
  } else {
    key = accepted_key(e, key);
    if (key < 0) return;
  }
  e.modified();
  const char ch = static_cast<char>(key & 0xFF);
  if (type == FIELD_YES_NO || type == FIELD_CHAR) {
    if (e.text[0] == 0) e.text[1] = 0;
    e.text[0] = ch;
    return;
  }
  const int len = e.length();
  if (len >= e.width || e.cursor > len) return;  // a full field takes nothing
  if (insert_mode) {
    std::memmove(e.text + e.cursor + 1, e.text + e.cursor, static_cast<std::size_t>(len - e.cursor) + 1);
  } else if (e.cursor == len) {
    e.text[len + 1] = 0;
  }
  e.text[e.cursor++] = ch;
}

void word_left(Edit& e) {
  if (e.cursor <= 0) return;
  --e.cursor;
  while (e.cursor > 0 && e.text[e.cursor - 1] != ' ') --e.cursor;
}

void word_right(Edit& e) {
  const int len = e.length();
  while (e.cursor < len && e.text[e.cursor] != ' ') ++e.cursor;
  while (e.cursor < len && e.text[e.cursor] == ' ') ++e.cursor;
}

}  // namespace

const char field_forbidden_chars[] = " <>,;'|";

namespace {
// Typing inserts until Ins is pressed; the initializers and
// field_editor_reset both take this.
constexpr bool kStartInsertMode = true;
}  // namespace

bool insert_mode = kStartInsertMode;
uint16_t field_changed = 0;
const KeyCode* exit_key_list = default_exit_keys;
const KeyCode* function_key_list = default_function_keys;
const KeyCode* edit_key_list = default_edit_keys;

void field_editor_reset() {
  insert_mode = kStartInsertMode;
  field_changed = 0;
  exit_key_list = default_exit_keys;
  function_key_list = default_function_keys;
  edit_key_list = default_edit_keys;
}

KeyCode field_edit(FieldDescriptor* desc, void* value) {
  Edit e{};
  e.desc = desc;
  e.width = desc->width > FIELD_EDIT_BUFFER - 1 ? FIELD_EDIT_BUFFER - 1 : desc->width;
  field_text(desc, value, e.text);
  if (!(desc->flags & FIELD_NO_MARKERS)) {
    window_put_text(desc->col, desc->row, attr_bright, "[");
    window_put_text(desc->col + e.width + 1, desc->row, attr_bright, "]");
  }
  field_show(desc, 1, 0, e.text);
  e.cursor = (desc->flags & FIELD_CURSOR_AT_END) ? e.length() : 0;
  field_changed = 0;
  desc->flags &= static_cast<uint16_t>(~FIELD_MODIFIED);
  e.first_key = (desc->flags & FIELD_KEEP_CONTENTS) == 0;

  for (;;) {
    field_show(desc, 1, e.cursor, e.text);
    window_set_cursor(desc->col + 1 + e.cursor, desc->row);
    KeyCode key = key_read();

    if (desc->key_handler && key_in_list(function_key_list, key)) {
      desc->key_handler(e.text, desc, key, &e.cursor);
      e.text[FIELD_EDIT_BUFFER - 1] = 0;
      if (e.width > 0 && e.length() > e.width - 1) e.text[e.width - 1] = 0;
      if (e.cursor > e.length()) e.cursor = e.length();
      if (e.cursor < 0) e.cursor = 0;
      field_show(desc, 1, 0, e.text);
      continue;
    }
    if (key == KEY_ESC) {
      field_text(desc, value, e.text);
      // A real too wide for the edit text comes back cut; storing that
      // would turn Esc into a change, so such a value is put back as it was.
      double real = 0;
      const bool real_cut = (desc->type & FIELD_TYPE_MASK) == FIELD_REAL && e.length() >= FIELD_EDIT_BUFFER - 1;
      if (real_cut) std::memcpy(&real, value, sizeof real);
      field_store(desc, value, e.text);
      if (real_cut) {
        std::memcpy(value, &real, sizeof real);
        field_format(desc, value);
      }
      field_changed = (desc->flags & FIELD_MODIFIED) ? 1 : 0;
      return KEY_ESC;
    }
    if (key_in_list(exit_key_list, key)) {
      field_store(desc, value, e.text);
      return key;
    }
    if (key_in_list(edit_key_list, key)) e.first_key = false;

    switch (key) {
      case KEY_HOME:
        e.cursor = 0;
        break;
      case KEY_END:
        e.cursor = e.length();
        break;
      case KEY_LEFT:
        if (e.cursor > 0) --e.cursor;
        break;
      case KEY_RIGHT:
        if (e.cursor < e.length()) ++e.cursor;
        break;
      case KEY_CTRL_LEFT:
        word_left(e);
        break;
      case KEY_CTRL_RIGHT:
        word_right(e);
        break;
      case KEY_INS:
        insert_mode = !insert_mode;
        break;
      case KEY_DEL:
        e.remove_at(e.cursor);
        e.modified();
        break;
      case KEY_BACKSPACE:
        if (e.cursor > 0) {
          e.remove_at(e.cursor - 1);
          --e.cursor;
        }
        e.modified();
        break;
      case KEY_CTRL_END:
        if (e.cursor < e.length()) e.text[e.cursor] = 0;
        e.modified();
        break;
      case KEY_CTRL_HOME:
        e.text[0] = 0;
        e.cursor = 0;
        e.modified();
        break;
      case KEY_CTRL_V:
      case KEY_ALT_D:
        if (e.cursor >= 2) {
          int c = compose_accented(static_cast<unsigned char>(e.text[e.cursor - 2]),
                                   static_cast<unsigned char>(e.text[e.cursor - 1]));
          if (c != 0) {
            e.text[e.cursor - 2] = static_cast<char>(c);
            e.remove_at(e.cursor - 1);
            --e.cursor;
            e.first_key = false;  // the text is the user's now
          }
        }
        e.modified();
        break;
      case KEY_TAB:
        // The chooser starts from the text as it stands; a chosen name is
        // kept when typing goes on after it.
        if ((desc->type & FIELD_TYPE_MASK) == FIELD_FILE_NAME && file_choose(e.text, e.width)) {
          e.text[e.width] = 0;
          field_show(desc, 1, 0, e.text);
          e.cursor = e.length();
          e.first_key = false;
        }
        break;
      case KEY_CTRL_P:
        type_character(e, key_read() & 0xFF);
        break;
      default:
        type_character(e, key);
        break;
    }
  }
}
