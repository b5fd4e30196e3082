// Moving between the fields of a form, and the yes/no confirmations.
#include "ui/input/dialogs/forms.h"

#include "ui/input/dialogs/field_editor.h"
#include "ui/input/keys/key_case.h"
#include "ui/input/keys/key_codes.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/attr_resolve.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_fill.h"

void form_step(KeyCode key, int* current, int count) {
  switch (key) {
    case KEY_ESC:
      // Asked only when the form has changes or is past its first field.
      if ((*current == 1 && field_changed == 0) || confirm_quit()) *current = count + 1;
      break;
    case KEY_UP:
      if (*current > 1) --*current;
      else *current = 1;
      break;
    case KEY_PGUP:
      *current = 1;
      break;
    case KEY_PGDN:
      *current = count - 1 < 1 ? 1 : count - 1;
      break;
    case KEY_CTRL_ENTER:
      *current = count;
      break;
    case 0xFFFF:
      break;
    default:
      ++*current;
      break;
  }
}

int ask_yes_no(int answer) {
  const int col = cursor_col() - window_top->left;
  const int row = cursor_row() - window_top->top;
  for (;;) {
    window_printf(col, row, attr_normal, "[\1%c\1]", answer);
    window_set_cursor(col + 1, row);
    const int key = key_upcase(key_read());
    window_put_text(col, row, attr_normal, "   ");
    if (key == yes_letter) return 1;
    if (key == no_letter) return 0;
    if (key == KEY_ENTER) return answer == yes_letter ? 1 : 0;
    if (key == ' ') answer = answer == yes_letter ? no_letter : yes_letter;
  }
}

int confirm_quit() {
  if (!window_create_std(1, 1, 38, 7, attr_bright | WIN_CENTRED)) return 0;
  window_put_text(1, 2, attr_bright | ATTR_CENTRE, "<ESC>\1 key pressed:");
  window_put_text(1, 3, attr_normal | ATTR_CENTRE, "Please confirm cancel/quit");
  window_put_text(1, 4, attr_normal | ATTR_CENTRE, "(\1Y\1 or \1N\1) \x10\x10 ");
  const int result = ask_yes_no(yes_letter);
  window_close();
  return result;
}

int confirm_accept(int col, int row, int default_letter) {
  const int answer = default_letter == 'Y' ? yes_letter : no_letter;
  if (!window_create_std(window_top->left + col, window_top->top + row, 30, 3, attr_bright)) return 0;
  window_put_text(3, 1, attr_bright, "Accept this data?  ");
  const int result = ask_yes_no(answer);
  window_close();
  return result;
}
