// The "Entering key definition" window: capturing up to three keystrokes.
#include "keylayout/key_text.h"
#include "keylayout/keyboard_editor.h"
#include "ui/input/keys/key_case.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_fill.h"

namespace {

const char* const KEY_ENTRY_HELP[] = {
    "<Return>:  Accept this definition",
    "<Esc>:     Cancel this definition",
    "<Bks>:     Correct definition keys",
    "<^P>:      Quote next character",
    nullptr,
};

}  // namespace

bool enter_key_definition(KeyDefinition* definition, bool existing) {
  if (!existing && !select_function(definition)) return false;
  if (!window_open(key_entry_window)) return false;
  window_set_title(" Entering key definition ");
  window_printf(3, 2, attr_normal, "Function: %s", command_name(*definition));
  window_put_text(3, 3, attr_normal, "Keys:");
  window_put_lines(7, 5, attr_normal, KEY_ENTRY_HELP);

  int count = 0;
  while (count < KEY_DEFINITION_KEYS && definition->keys[count] != 0) ++count;

  for (;;) {
    // As wide as the longest key text, so nothing stale is left after Backspace.
    window_blank(13, 3, KEY_SEQUENCE_TEXT_MAX);
    window_put_text(13, 3, attr_normal, key_sequence_text(*definition));
    const KeyCode key = static_cast<KeyCode>(key_upcase(key_read()));
    switch (key) {
      case KEY_BACKSPACE:
        if (count > 0) definition->keys[--count] = 0;
        break;
      case KEY_ENTER:
        window_close();
        return true;
      case KEY_ESC:
        window_close();
        return false;
      case KEY_CTRL_P:
        // The next key is taken as it is, whatever it is.
        if (count < KEY_DEFINITION_KEYS) {
          definition->keys[count++] = static_cast<KeyCode>(key_upcase(key_read()));
        }
        break;
      default:
        if (count < KEY_DEFINITION_KEYS) definition->keys[count++] = key;
        break;
    }
  }
}
