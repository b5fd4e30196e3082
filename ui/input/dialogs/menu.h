// Menus of items placed in the current window, each with a hot letter: a
// highlight bar moved by the arrow keys, or a jump with the letter. One
// engine serves pull-down lists, horizontal bars and check boxes;
// menu_popup lays the items out in a framed pop-up window.
#pragma once

#include <cstdint>

#include "ui/input/keys/key_codes.h"

struct MenuItem {
  uint16_t col = 0;  // column of the text in the current window
  uint16_t row = 0;
  uint16_t reserved = 0;
  char letter = 0;             // hot letter, upper case
  uint16_t value = 0;          // handed back on a choice; check box: 0 off
  const char* text = nullptr;  // may hold the highlight toggle 0x01
};

struct Menu {
  void (*on_highlight)(MenuItem* item) = nullptr;
  uint16_t count = 0;
  // For the keys of function_key_list: the key to act on, 0 to drop it.
  KeyCode (*on_key)(MenuItem* item, KeyCode key) = nullptr;
  uint16_t flags = 0;    // MENU_...
  uint16_t current = 0;  // item highlighted at start
  uint16_t result_value = 0;
  const char* result_text = nullptr;
  uint16_t attribute = 0;  // 0: attr_normal
  uint16_t highlight = 0;  // 0: attr_reverse
};

constexpr uint16_t MENU_NO_ESC = 0x01;          // Esc is ignored
constexpr uint16_t MENU_NO_BAR = 0x02;          // no highlight bar
constexpr uint16_t MENU_STORE_CURRENT = 0x04;   // a choice stores its index in current
constexpr uint16_t MENU_CHECK_BOXES = 0x08;     // Enter toggles the item
constexpr uint16_t MENU_LEFT_RIGHT_END = 0x10;  // Left and Right end the menu

constexpr uint8_t MENU_CHECK_MARK = 0x10;

// The chosen letter, 27, 10 (Ctrl-Enter with check boxes) or Left/Right
// (MENU_LEFT_RIGHT_END).
KeyCode menu_select(Menu* menu, MenuItem* items);
// The items one per row in a pop-up window near (col, row); 0 stands for the
// cursor's column or row.
KeyCode menu_popup(int col, int row, uint16_t attribute, Menu* menu, MenuItem* items);
