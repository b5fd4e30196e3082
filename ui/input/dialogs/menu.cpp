// The menu engine and the vertical pop-up menu built on it.
#include "ui/input/dialogs/menu.h"

#include <cstring>

#include "ui/input/dialogs/field_editor.h"
#include "ui/input/keys/key_case.h"
#include "ui/input/keys/key_codes.h"
#include "ui/input/keys/keyboard.h"
#include "ui/screen/text_output.h"
#include "ui/screen/video.h"
#include "ui/screen/window.h"
#include "ui/screen/window_fill.h"
#include "ui/screen/window_frames.h"

namespace {

bool is_function_key(KeyCode key) {
  if (!function_key_list) return false;
  for (const KeyCode* k = function_key_list; *k; ++k) {
    if (*k == key) return true;
  }
  return false;
}

void draw_mark(const Menu* menu, const MenuItem& item) {
  if (!(menu->flags & MENU_CHECK_BOXES)) return;
  window_fill_char(item.col - 1, item.row, 1, item.value ? MENU_CHECK_MARK : ' ', attr_bright);
}

void draw_item(const Menu* menu, const MenuItem& item, uint16_t attr) {
  window_put_text(item.col, item.row, attr, item.text);
  draw_mark(menu, item);
}

KeyCode choose(Menu* menu, MenuItem* items, int index) {
  menu->result_value = items[index].value;
  menu->result_text = items[index].text;
  if (menu->flags & MENU_STORE_CURRENT) menu->current = static_cast<uint16_t>(index);
  return static_cast<unsigned char>(items[index].letter);
}

int longest_text(const Menu* menu, const MenuItem* items) {
  int longest = 0;
  for (int i = 0; i < menu->count; ++i) {
    const int len = items[i].text ? static_cast<int>(std::strlen(items[i].text)) : 0;
    if (len > longest) longest = len;
  }
  return longest;
}

}  // namespace

KeyCode menu_select(Menu* menu, MenuItem* items) {
  if (menu->attribute == 0) menu->attribute = attr_normal;
  if (menu->highlight == 0) menu->highlight = attr_reverse;
  const int count = menu->count;
  if (count == 0) {
    menu->result_value = 0;
    menu->result_text = nullptr;
    return KEY_ESC;
  }
  const bool no_bar = menu->flags & MENU_NO_BAR;
  if (!no_bar) {
    for (int i = 0; i < count; ++i) draw_item(menu, items[i], menu->attribute);
  }
  const int longest = longest_text(menu, items);

  int current = menu->current < count ? menu->current : 0;
  int previous = current;
  for (;;) {
    draw_item(menu, items[previous], menu->attribute);
    MenuItem& item = items[current];
    if (no_bar) {
      window_blank(item.col, item.row, longest);
      draw_item(menu, item, menu->attribute);
    } else {
      draw_item(menu, item, menu->highlight);
    }
    if (menu->on_highlight) menu->on_highlight(&item);

    KeyCode key = key_read();
    if (menu->on_key && is_function_key(key)) {
      key = menu->on_key(&item, key);
      if (key == 0) continue;
    }
    previous = current;
    key = static_cast<KeyCode>(key_upcase(key));

    const bool checks = menu->flags & MENU_CHECK_BOXES;
    switch (key) {
      case KEY_CTRL_ENTER:
        if (checks) return KEY_CTRL_ENTER;
        break;
      case KEY_ENTER:
        if (checks) {
          item.value ^= 1;
          break;
        }
        return choose(menu, items, current);
      case KEY_ESC:
        if (menu->flags & MENU_NO_ESC) break;
        menu->result_value = 0;
        menu->result_text = nullptr;
        return KEY_ESC;
      case KEY_LEFT:
        if (menu->flags & MENU_LEFT_RIGHT_END) return KEY_LEFT;
        [[fallthrough]];
      case KEY_UP:
        current = current == 0 ? count - 1 : current - 1;
        break;
      case KEY_RIGHT:
        if (menu->flags & MENU_LEFT_RIGHT_END) return KEY_RIGHT;
        [[fallthrough]];
      case KEY_DOWN:
        current = current == count - 1 ? 0 : current + 1;
        break;
      case KEY_PGUP:
        current = 0;
        break;
      case KEY_PGDN:
        current = count - 1;
        break;
      default: {
        int found = -1;
        for (int i = 0; i < count; ++i) {
          if (static_cast<unsigned char>(items[i].letter) == key) {
            found = i;
            break;
          }
        }
        if (found < 0) break;
        draw_item(menu, item, menu->attribute);
        if (!no_bar) draw_item(menu, items[found], menu->highlight);
        if (checks) {
          current = found;
          break;
        }
        return choose(menu, items, found);
      }
    }
  }
}

KeyCode menu_popup(int col, int row, uint16_t attribute, Menu* menu, MenuItem* items) {
  if (col == 0) col = cursor_col();
  if (row == 0) row = cursor_row();
  const int longest = longest_text(menu, items);
  for (int i = 0; i < menu->count; ++i) {
    items[i].col = 2;
    items[i].row = static_cast<uint16_t>(i + 1);
  }
  row -= menu->count / 2;
  if (row < 1) row = 1;
  if (col + longest + 1 >= screen_cols) col = screen_cols - longest - 1;
  const int old_style = set_frame_style(3);
  Window* win = window_create(col, row, longest + 4, menu->count + 2, static_cast<uint16_t>(attribute | WIN_ZOOM),
                              static_cast<uint8_t>(attribute), ' ');
  KeyCode key = KEY_ESC;
  if (win) {
    key = menu_select(menu, items);
    window_close();
  } else {
    menu->result_value = 0;
    menu->result_text = nullptr;
  }
  set_frame_style(old_style);
  return key;
}
